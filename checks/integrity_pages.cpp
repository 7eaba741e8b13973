// The second pass of the integrity check: each page's entries judged
// against their targets and every page's anchors, then the style sheets.
#include "checks/integrity_run.h"

#include <algorithm>

#include "analysis/anchor_rules.h"
#include "analysis/line_text.h"
#include "analysis/markup.h"
#include "checks/read_failures.h"
#include "platform/parallel.h"

namespace lm::integrity {

void IntegrityRun::CheckPage(size_t i, TargetResolver& resolver, PageFindings& f) {
    f.Found.Clear();
    f.Referenced.clear();
    const TPageLinks& links = *m_site.Pages[i].CachedLinks;
    const Place own_place = m_site.FirstPlace[i];
    const std::string& page_path = m_site.PagePaths[i];
    // The targets of the page's entries, one per entry of its resources and then of its links.
    std::vector<KeptTarget> targets = std::move(m_targets[i]);
    size_t next_target = 0;
    // The page's path is kept only when it has something to report.
    std::uint32_t path = FindingList::kNoPath;
    const auto page = [&] {
        if (path == FindingList::kNoPath) path = f.Found.AddPath(page_path);
        return path;
    };
    // Each entry is judged on its own, so they are judged in page order and
    // only the failing ones are put in the report's order.
    size_t section_start = 0;
    const auto take = [&] {
        if (m_options.AlphaOrder) f.Found.SortEntriesFrom(section_start);
        section_start = f.Found.size();
    };
    // `lines` are the page lines of the entries of `text`.
    const auto judge = [&](std::string_view text, const std::vector<LineNumber>& lines, bool is_link) {
        size_t index = 0;
        ForEachEntry(text, [&](std::string_view e) {
            const LineNumber line = EntryLine(lines, index++);
            const Target t = targets[next_target++].Get();
            if (!t.Checked) return;
            // A page's links to itself do not make its file referenced.
            if (t.Page != own_place && t.File != kNone) f.Referenced.push_back(t.File);
            const std::string_view anchor = AnchorOf(e);
            if (t.FileFound && (anchor.empty() || PageHasAnchor(t.Page, anchor))) return;
            const FindingKind kind = !is_link      ? FindingKind::MissingResource
                                     : t.FileFound ? FindingKind::BrokenAnchor
                                                   : FindingKind::BrokenLink;
            f.Found.Add(kind, page(), line, e, resolver.TargetPath(e, i, is_link));
        });
    };
    judge(links.LoadedResources, links.LoadedResourceLines, false);
    take();
    judge(links.Links, links.LinkLines, true);
    if (m_site.Address) judge(links.MetaUrls, links.MetaUrlLines, true);
    take();
    if (m_options.UnusedAnchors) {
        // The same page path listed twice shares the references of its first place.
        const std::vector<std::string_view>& referenced = m_referenced_anchors[own_place];
        // A form name is an anchor too, but not a place to jump to.
        size_t index = 0;
        ForEachEntry(links.Anchors, [&](std::string_view e) {
            const LineNumber line = EntryLine(links.AnchorLines, index++);
            if (HasLine(links.FormNames, e) || StartsWithWebScheme(e) ||
                std::binary_search(referenced.begin(), referenced.end(), e))
                return;
            f.Found.Add(FindingKind::UnusedAnchor, page(), line, e);
        });
        take();
    }
    if (!m_external_results.empty()) {
        StringSet seen;
        AddExternalFindings(f.Found, page, links.LoadedResources, links.LoadedResourceLines, false, seen);
        AddExternalFindings(f.Found, page, links.ExternalLinks, links.ExternalLinkLines, false, seen);
        take();
    }
}

bool IntegrityRun::IsChecked(std::string_view e) const {
    if (!m_site.Address) return IsLocalLink(e);
    switch (PlaceEntry(*m_site.Address, e).Place) {
    case EntryPlace::Local:
    case EntryPlace::Outside: return true;
    case EntryPlace::External: return false;
    case EntryPlace::AsWritten: break;
    }
    return IsLocalLink(e);
}

bool IntegrityRun::IsOwnMetaUrl(const TPageLinks& links, std::string_view e) const {
    return PlaceEntry(*m_site.Address, e).Place == EntryPlace::Local && !HasLine(links.Links, e);
}

bool IntegrityRun::PageHasAnchor(Place page, std::string_view anchor) const {
    if (page == kNone) return false;
    if (DeclaresAnchor(page, anchor)) return true;
    return !m_redirect_to.empty() && m_redirect_to[page] != kNone && DeclaresAnchor(m_redirect_to[page], anchor);
}

bool IntegrityRun::DeclaresAnchor(Place page, std::string_view anchor) const {
    // A page declares a handful of names: a look through its two texts is enough.
    const TPageLinks& links = *m_site.Pages[page].CachedLinks;
    if (HasLine(links.Anchors, anchor) || HasLine(links.Ids, anchor)) return true;
    if (m_reading != PageReading::Html5) return false;
    // A range of lines "N-M" is there when its two lines are, which the page's script highlights.
    if (const auto range = LineRangeAnchor(anchor))
        return HasLine(links.Ids, range->first) && HasLine(links.Ids, range->second);
    // A browser also finds the anchor the fragment's escapes decode to.
    if (anchor.find('%') == std::string_view::npos) return false;
    const std::string decoded = PercentDecoded(anchor);
    return HasLine(links.Anchors, decoded) || HasLine(links.Ids, decoded);
}

bool IntegrityRun::SecondPass() {
    std::vector<PageFindings> found(kBatch);
    return ForEachInOrder(
        m_site.Pages.size(), m_resolvers.size(), kBatch,
        [&](size_t i, size_t worker) { CheckPage(i, *m_resolvers[worker], found[i % kBatch]); },
        [&](size_t i) {
            PageFindings& f = found[i % kBatch];
            if (m_options.UnusedFiles)
                for (const Place place : f.Referenced) Strike(place);
            if (!m_unjudged.empty() && m_unjudged[i]) ReportUnjudgedPage(i);
            m_findings.Append(std::move(f.Found));
            return Step();
        });
}

void IntegrityRun::ReportUnjudgedPage(size_t i) {
    const TPageLinks& links = *m_site.Pages[i].CachedLinks;
    m_findings.Add(FindingKind::UnjudgeableBase, m_findings.AddPath(m_site.PagePaths[i]), links.BaseLine,
                   links.BaseHref);
}

void IntegrityRun::CheckStyleSheets() {
    struct SheetFindings {
        FindingList Found;
        std::vector<Place> Referenced;
    };
    std::vector<SheetFindings> found(kBatch);
    ForEachInOrder(
        m_sheet_order.size(), m_resolvers.size(), kBatch,
        [&](size_t k, size_t worker) {
            TargetResolver& resolver = *m_resolvers[worker];
            const StyleSheet& sheet = *m_sheet_order[k];
            SheetFindings& f = found[k % kBatch];
            f.Found.Clear();
            f.Referenced.clear();
            std::uint32_t path = FindingList::kNoPath;
            size_t index = 0;
            ForEachEntry(sheet.Links.LoadedResources, [&](std::string_view e) {
                const size_t j = index++;
                const std::string& target = sheet.Targets[j];
                if (target.empty()) return;
                const auto places = m_site.PlacesOf.find(std::string_view(target));
                if (places != m_site.PlacesOf.end() && places->second.File != kNone)
                    f.Referenced.push_back(places->second.File);
                if (resolver.IsFile(target)) return;
                if (path == FindingList::kNoPath) path = f.Found.AddPath(sheet.Path);
                f.Found.Add(FindingKind::MissingResource, path, EntryLine(sheet.Links.LoadedResourceLines, j), e,
                            target, true);
            });
            if (m_options.AlphaOrder) f.Found.SortEntriesFrom(0);
            if (!m_external_results.empty()) {
                const size_t external_start = f.Found.size();
                StringSet seen;
                AddExternalFindings(
                    f.Found,
                    [&] {
                        if (path == FindingList::kNoPath) path = f.Found.AddPath(sheet.Path);
                        return path;
                    },
                    sheet.Links.LoadedResources, sheet.Links.LoadedResourceLines, true, seen);
                if (m_options.AlphaOrder) f.Found.SortEntriesFrom(external_start);
            }
        },
        [&](size_t k) {
            SheetFindings& f = found[k % kBatch];
            if (const std::uint64_t size = m_sheet_order[k]->Links.TooLargeSize)
                AddReadFailure({m_sheet_order[k]->Path, {}, size}, m_findings);
            if (m_options.UnusedFiles)
                for (const Place place : f.Referenced) Strike(place);
            m_findings.Append(std::move(f.Found));
        });
}

}  // namespace lm::integrity
