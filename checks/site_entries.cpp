// The site's entries that are no pages: robots.txt and the sitemaps, read
// once the site's address is known.
#include "checks/integrity_run.h"

#include <cstdint>
#include <unordered_set>

#include "analysis/sitemap.h"
#include "checks/read_failures.h"
#include "platform/files.h"

namespace lm::integrity {

void IntegrityRun::CheckSitemaps() {
    if (!m_site.Address) return;
    TargetResolver& resolver = *m_resolvers.front();
    const std::string folder(m_site.FolderText);
    std::vector<std::string> sitemaps;
    std::unordered_set<std::string> known;
    const auto add_sitemap = [&](std::string path) {
        if (known.insert(path).second && resolver.IsFile(path)) sitemaps.push_back(std::move(path));
    };
    add_sitemap(folder + "sitemap.xml");
    add_sitemap(folder + "sitemap.xml.gz");
    std::uint64_t too_large = 0;
    std::vector<SitemapLoc> named;
    for (std::string& url : ReadRobotsSitemaps(folder + "robots.txt", m_size_limit, too_large))
        named.push_back({std::move(url), 0});
    if (too_large != 0) AddReadFailure({folder + "robots.txt", {}, too_large}, m_findings);
    for (const std::string& path : JudgeSiteEntries(folder + "robots.txt", named, false)) add_sitemap(path);
    for (size_t k = 0; k < sitemaps.size(); ++k) {
        const std::string path = sitemaps[k];
        const SitemapContent content = ReadSitemapFile(path, m_size_limit);
        if (content.TooLargeSize != 0) {
            AddReadFailure({path, {}, content.TooLargeSize}, m_findings);
            continue;
        }
        if (!content.Error.empty()) {
            m_findings.Add(FindingKind::Unreadable, m_findings.AddPath(path), content.ErrorLine, content.Error);
            continue;
        }
        // An index names further sitemaps; a sitemap names pages.
        const bool index = content.Pages.empty();
        for (const std::string& named : JudgeSiteEntries(path, index ? content.Sitemaps : content.Pages, !index))
            if (index) add_sitemap(named);
    }
}

std::vector<std::string> IntegrityRun::JudgeSiteEntries(const std::string& source,
                                                        const std::vector<SitemapLoc>& entries, bool is_link) {
    TargetResolver& resolver = *m_resolvers.front();
    std::vector<std::string> paths;
    std::uint32_t source_path = FindingList::kNoPath;
    const size_t section_start = m_findings.size();
    for (const SitemapLoc& loc : entries) {
        const PlacedEntry placed = PlaceEntry(*m_site.Address, loc.Url);
        if (placed.Place != EntryPlace::Local) continue;
        const Target t = resolver.ResolveFromRoot(placed.Entry, is_link);
        std::string path = resolver.ResolvedPath();
        if (m_options.UnusedFiles && t.File != kNone) Strike(t.File);
        const std::string_view anchor = AnchorOf(loc.Url);
        if (!t.FileFound || (!anchor.empty() && !PageHasAnchor(t.Page, anchor))) {
            if (source_path == FindingList::kNoPath) source_path = m_findings.AddPath(source);
            m_findings.Add(t.FileFound ? FindingKind::BrokenAnchor : FindingKind::BrokenLink, source_path, loc.Line,
                           loc.Url, path);
        }
        if (t.FileFound) paths.push_back(std::move(path));
    }
    if (m_options.AlphaOrder) m_findings.SortEntriesFrom(section_start);
    return paths;
}

}  // namespace lm::integrity
