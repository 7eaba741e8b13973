#pragma once
// One run of the integrity check: its two passes over the pages, the network
// phase between them, the style sheets, the site's entries (robots.txt and
// sitemaps) and the files nothing refers to. The members are defined in
// integrity.cpp (the run and the first pass), integrity_pages.cpp (the second
// pass and the style sheets), integrity_external.cpp (the network phase),
// site_entries.cpp and unused_files.cpp. Internal to checks/integrity*.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/sitemap.h"
#include "checks/integrity.h"
#include "checks/integrity_site.h"
#include "checks/style_sheets.h"
#include "checks/target_resolver.h"
#include "platform/string_hash.h"

namespace lm::integrity {

class IntegrityRun {
public:
    IntegrityRun(std::vector<PageEntry>& pages, std::string_view folder_text, const std::vector<std::string>& all_files,
                 const CheckOptions& options, const ProgressStep& step, const ExternalLinkCheck& external);

    Report Run(std::vector<ReadFailure> unreadable);

private:
    // Pages are read and worked on a batch at a time on every core; what they
    // give is taken up in page order, one step per page.
    static constexpr size_t kBatch = 256;

    // Whether the check goes on after one more page.
    // After a stop in the network phase the second pass runs to its end (for
    // the local report), the steps still shown but no longer asked.
    bool Step() { return m_step() || m_stopped_in_network; }

    // What the first pass finds on one page besides its targets.
    struct PageReferences {
        std::vector<std::pair<Place, std::string_view>> Anchors;    // the anchors its links name, with their pages
        std::vector<std::pair<Place, std::string>> DecodedAnchors;  // those with escapes, decoded
        std::vector<const StyleSheet*> StyleSheets;  // the style sheets it loads, imported ones after their importer
        std::vector<std::string> ExternalUrls;       // the addresses its external entries ask for
        std::vector<std::string> ExternalFragments;  // with each, the fragment its page must declare, or none
    };

    // First pass: every page's links are extracted (and kept on the page), its
    // entries are resolved, and every anchor some link names is recorded with
    // the page it belongs to. Whether a target declares its anchor waits for
    // the second pass, when every page's anchors are known. Both passes give
    // false when the caller asked for a stop.
    bool FirstPass();

    // An address to ask about, unless it is known already or an exclusion pattern finds it.
    // With fragments looked up, a link's fragment is kept with its address.
    void AddExternalUrl(std::string url, std::string fragment = {});

    // The fragment of an external link that its page must declare (LookedUpFragment
    // of the entry as its request reads it); empty when none is looked up.
    std::string LookedUpFragmentOf(std::string_view e, bool in_style_sheet) const;

    // The address an external entry asks for. The line reading keeps what the
    // page wrote, character references and all; a browser decodes them in an
    // attribute before it asks ("?a=1&amp;b=2"), and so does the request.
    std::string RequestUrlOf(std::string_view e, bool in_style_sheet) const;

    // Whether an entry of a page or style sheet is another site's http or https address.
    bool IsExternalEntry(std::string_view e) const { return IsExternalHttpUrl(e) && !IsChecked(e); }

    // The network phase, between the passes: every address the pages and
    // their style sheets ask for, each once. Gives false when the caller
    // asked for a stop before it. A stop within it ends the phase: the
    // addresses not asked stay unchecked and the check goes on to its local
    // report. Without external links it asks nobody anything.
    bool AskAboutExternalUrls();

    // Adds a finding for each external entry of `text` (lines `lines`) that
    // did not succeed, an entry once, at its first line.
    void AddExternalFindings(FindingList& found, const std::function<std::uint32_t()>& path, std::string_view text,
                             const std::vector<LineNumber>& lines, bool in_style_sheet, StringSet& seen) const;

    // What the second pass finds on one page: the failing entries of its
    // sections and the files its entries refer to.
    struct PageFindings {
        FindingList Found;              // the failing entries of the three sections, in report order
        std::vector<Place> Referenced;  // first places in all_files
    };

    void CheckPage(size_t i, TargetResolver& resolver, PageFindings& f);

    // Whether an entry is judged: a local one and, once the site's address is
    // known, one of the site's own addresses or a root-relative one outside
    // the address's path. Other hosts are never checked.
    bool IsChecked(std::string_view e) const;

    // Whether an og:image or og:url value of a page is checked: the site's own
    // address, unless the page also links to it and is judged for that link.
    bool IsOwnMetaUrl(const TPageLinks& links, std::string_view e) const;

    // Whether the page at a first place declares the anchor. In the HTML5
    // reading a page that is only a redirect has the anchors of the page it
    // leads to, one hop on, as a browser that follows it lands there.
    bool PageHasAnchor(Place page, std::string_view anchor) const;
    bool DeclaresAnchor(Place page, std::string_view anchor) const;

    bool SecondPass();

    // The one line that says why a page's relative entries are not in the report.
    void ReportUnjudgedPage(size_t i);

    // The targets of the style sheets the pages load, each sheet once, after
    // the pages: a missing one is the sheet's fault, not each page's.
    void CheckStyleSheets();

    // The sitemaps, once the site's address is known: sitemap.xml, those the
    // "Sitemap:" lines of robots.txt name and those a sitemap index names,
    // each read once. Their entries that are the site's own addresses are
    // checked as the links of a page and count as references; a sitemap that
    // cannot be read gets one line, in the place of its section.
    void CheckSitemaps();

    // Judges the entries of a file that is no page (a sitemap, robots.txt) as
    // its links, or as the files it names when they are no links, and reports
    // the failing ones under its own section. Gives the paths of the files the
    // site's own entries name, in their order.
    std::vector<std::string> JudgeSiteEntries(const std::string& source, const std::vector<SitemapLoc>& entries,
                                              bool is_link);

    // Files the host serves without a link (robots.txt, 404.html ...) are no
    // files nothing refers to.
    void StrikeHostUsedFiles();

    // Each reference strikes one entry: the first equal one not struck yet.
    void Strike(Place first_place);

    void ReportUnusedFiles();

    SiteIndex m_site;
    const CheckOptions& m_options;
    const ProgressStep& m_step;
    const PageReading m_reading;
    const std::uint64_t m_size_limit;

    const std::vector<std::string>& m_all_files;
    std::vector<bool> m_struck;
    std::vector<Place> m_next_equal_file;  // next place of the same path in all_files, or kNone

    // Per page, from the first pass to the second: what each entry resolves to.
    std::vector<std::vector<KeptTarget>> m_targets;
    // Per page: the anchors some link of the site names, as views into the
    // links kept on the pages; only when unused anchors are reported.
    std::vector<std::vector<std::string_view>> m_referenced_anchors;
    std::vector<std::unique_ptr<TargetResolver>> m_resolvers;  // one per worker
    // The HTML5 reading only: per page, whether a base outside the site left relative entries unjudged.
    std::vector<char> m_unjudged;
    // The HTML5 reading only: per page, the first place of the page it only redirects to, or kNone.
    std::vector<Place> m_redirect_to;
    std::deque<std::string> m_decoded_anchors;  // decoded fragments the referenced anchors view
    // The style sheets the pages load, read once; those to report, in the order pages first load them.
    StyleSheetSet m_sheets;
    std::vector<const StyleSheet*> m_sheet_order;
    std::unordered_set<const StyleSheet*> m_sheet_known;
    FindingList m_findings;

    // External links, when the settings ask for them: every address asked
    // for, its place among the addresses to check (kExcludedUrl when an
    // exclusion pattern finds it), and what each came to.
    static constexpr std::uint32_t kExcludedUrl = UINT32_MAX;
    const ExternalLinkCheck& m_external;
    std::vector<std::regex> m_excluded_urls;
    StringMap<std::uint32_t> m_external_index;
    std::vector<std::string> m_external_urls;
    // With fragments looked up: per address, the fragments its links name.
    bool m_external_fragments_on = false;
    std::vector<std::vector<std::string>> m_external_fragments;
    std::vector<ExternalResult> m_external_results;
    std::optional<ExternalCounts> m_external_counts;
    bool m_stopped_in_network = false;
};

}  // namespace lm::integrity
