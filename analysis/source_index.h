#pragma once
// Where a failing entry of a generated site is written in its sources: one
// index of the text files under the source folders (Markdown, reST,
// AsciiDoc, HTML templates and includes, YAML and TOML data), looked up by
// the entry itself or by its source form.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/line_number.h"
#include "platform/site_url.h"

namespace lm {

struct SourcePlace {
    std::string File;  // full path
    LineNumber Line = 0;
    bool operator==(const SourcePlace&) const = default;
};

// Whether a file of that name is indexed as a source.
bool IsSourceFileName(std::string_view name);

// The forms under which an entry may be written in a source, each without
// its leading "./", "../" and "/" (which the index drops too): the entry
// itself; for a built page ("guide.html", "guide/"), its Markdown, reST
// and AsciiDoc sources ("guide.md", ...), the fragment and query kept.
std::vector<std::string> SourceForms(std::string_view entry);

class SourceIndex {
public:
    // Indexes the source files under `folder` at any depth; hidden folders,
    // the usual output and dependency folders (_site, public, node_modules,
    // _build) and `skip` (the checked site's folder, ending with "/") are left out.
    void AddFolder(const std::string& folder, std::string_view skip = {});
    // Indexes one file's text; `root` is the source folder it lies in (ending with "/"). Template tags
    // and roles are read as the address they put into the built page ("{{ site.baseurl }}" as nothing,
    // "{% link x.md %}", a "relref" or "ref" shortcode and a ":doc:" role as the file they name), and a
    // relative path also as the path from `root`.
    void AddText(const std::string& file, std::string_view text, std::string_view root);

    // The site's public address: an entry naming a file of the folder through it
    // ("/project/guide/", "https://example.org/project/guide/") is also looked
    // for as the entry from the folder's root ("/guide/").
    void SetSiteAddress(SiteAddress site) { m_site = std::move(site); }

    // The one place that writes the entry of a page (`page_key`: the page's
    // path relative to its site, as PageKey gives it): the single place of
    // any of its forms; among several, the single one in the source of that
    // page (its key, or else a key ending with "/" and it: a content folder
    // inside the source folder). A link of a page to itself is also looked
    // for as its source file's name or a bare "#part"; a root address, in the
    // page's own source, relative to the page's folder. None when nothing, or
    // more than one place, is left.
    std::optional<SourcePlace> Find(std::string_view entry, std::string_view page_key) const;

    // "guide" for "guide.html", "guide/index.html", "guide.md" or
    // "guide/index.md": a page and its source share it.
    static std::string PageKey(std::string_view relative_path);

    size_t FileCount() const { return m_files.size(); }

private:
    struct Hit {
        std::uint32_t File;
        LineNumber Line;
    };
    std::vector<std::string> m_files;
    std::vector<std::string> m_file_keys;  // PageKey of each file, relative to its folder
    std::unordered_map<std::string, std::vector<Hit>> m_hits;
    std::optional<SiteAddress> m_site;
};

}  // namespace lm
