#pragma once
// The local style sheets the pages of a run load, each read once, with the
// files their url() and @import targets name.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/page_links.h"
#include "analysis/site_address.h"
#include "platform/string_hash.h"

namespace lm {

struct StyleSheet {
    std::string Path;  // full path of the style sheet
    TPageLinks Links;  // its targets, as ExtractStyleSheetLinks reads them
    // Per entry of Links.LoadedResources: the full path of the file it names,
    // resolved against the style sheet's own folder; empty when it names no
    // file of the site (an address with a scheme, or only a fragment).
    std::vector<std::string> Targets;
    std::vector<std::string> Imports;  // the targets of its @import rules that name a file, in order
};

// Style sheets read on first need and kept for the run. Several threads may
// ask at once; each file is read once.
class StyleSheetSet {
public:
    // With the site's public address, a root-relative target counts from the
    // address's path and an own-site address names a file of the folder, as
    // they do in the pages.
    // A style sheet larger than `max_bytes` is not read: it has no targets,
    // and its Links say how large it is (TooLargeSize).
    explicit StyleSheetSet(std::string_view folder_text, std::optional<SiteAddress> address = {},
                           std::uint64_t max_bytes = kNoSizeLimit)
        : m_folder_text(folder_text), m_address(std::move(address)), m_max_bytes(max_bytes) {}

    // The style sheet at a full path. A missing or unreadable file gives one with no targets.
    const StyleSheet& Get(const std::string& path);

    // Calls on_sheet with the style sheet at `path` and then, depth first, with
    // each one it imports that `seen` does not hold yet; every sheet it calls
    // with is added to `seen`.
    template <class OnSheet>
    void ForEachLoaded(const std::string& path, StringSet& seen, OnSheet&& on_sheet) {
        if (!seen.insert(path).second) return;
        const StyleSheet& sheet = Get(path);
        on_sheet(sheet);
        for (const std::string& imported : sheet.Imports) ForEachLoaded(imported, seen, on_sheet);
    }

private:
    struct Slot {
        std::once_flag Read;
        StyleSheet Sheet;
    };
    StyleSheet Read(const std::string& path) const;

    std::string m_folder_text;
    std::optional<SiteAddress> m_address;
    std::uint64_t m_max_bytes;
    std::mutex m_mutex;
    StringMap<std::unique_ptr<Slot>> m_sheets;  // the slots never move
};

}  // namespace lm
