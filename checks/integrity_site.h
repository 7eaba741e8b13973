#pragma once
// What the units of the integrity check share: the places of the site's
// files and pages, the index every reader of a run shares, and what an entry
// comes to. Internal to checks/integrity*.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/link_resolve.h"
#include "analysis/site_address.h"
#include "platform/string_hash.h"

namespace lm::integrity {

// The text after the first "#" of an entry; empty when it names no anchor.
inline std::string_view AnchorOf(std::string_view entry) {
    const size_t hash = entry.find('#');
    return hash == std::string_view::npos ? std::string_view() : entry.substr(hash + 1);
}

// Places in all_files and in the page list.
using Place = std::uint32_t;
constexpr Place kNone = UINT32_MAX;

// The first places of one path in all_files and among the page paths.
struct Places {
    Place File = kNone;
    Place Page = kNone;
};

// What every reader of the run shares and nobody changes while the pages are checked.
struct SiteIndex {
    std::string_view FolderText;
    std::vector<PageEntry>& Pages;
    std::vector<std::string> PagePaths;  // the page path of entry i at index i
    std::vector<Place> FirstPlace;       // the first index among the pages of the page path of entry i
    ViewMap<Places> PlacesOf;            // every listed file and page path
    // Per page, filled by the first pass: what its relative entries resolve
    // against when it has a <base href> (a Path), or that they cannot be judged.
    std::vector<EntryBase> Bases;
    // The site's public address, when the settings name one.
    std::optional<SiteAddress> Address;
    Hosting HostingProfile = Hosting::Files;
    // Served over the web, a ".." above the site's root stays at the root.
    bool ClampAtFolder = false;
};

// What one entry comes to, kept as places in the lists rather than as its path.
struct Target {
    Place File = kNone;      // first place of the target in all_files
    Place Page = kNone;      // first place of the target among the page paths
    bool FileFound = false;  // the target is a file, whether or not it declares the anchor
    bool Checked = false;    // the entry is local: external ones are never checked
};

// A Target as the first pass keeps it for the second, in 8 bytes rather than
// 12: a page of millions of entries keeps one per entry. A place takes 31
// bits, far more than a site has files, and a flag the bit left.
class KeptTarget {
public:
    explicit KeptTarget(const Target& t) : m_file(Code(t.File, t.FileFound)), m_page(Code(t.Page, t.Checked)) {}
    Target Get() const { return {PlaceOf(m_file), PlaceOf(m_page), (m_file & kFlag) != 0, (m_page & kFlag) != 0}; }

private:
    static constexpr std::uint32_t kFlag = std::uint32_t(1) << 31, kNoPlace = kFlag - 1;
    static std::uint32_t Code(Place place, bool flag) {
        return (place == kNone ? kNoPlace : place) | (flag ? kFlag : 0);
    }
    static Place PlaceOf(std::uint32_t code) { return (code & ~kFlag) == kNoPlace ? kNone : Place(code & ~kFlag); }

    std::uint32_t m_file, m_page;
};

}  // namespace lm::integrity
