/*
 * Runs the link integrity check for one site: the constructor builds the shared site index, the
 * per-page target lists and one resolver per worker, and Run calls the phases in a fixed order.
 * FirstPass reads every page on the workers, resolves each entry into m_targets, and hands
 * anchors, style sheets and external addresses to an in-order step that merges them into the run's
 * state. The network phase, the read failures, SecondPass and the style sheet, sitemap and
 * unused-file checks follow. Each phase relies on what the earlier ones stored. A stop at any step
 * gives an empty report.
 */
#include "checks/integrity.h"

#include <algorithm>
#include <memory>

#include "analysis/line_text.h"
#include "analysis/link_resolve.h"
#include "analysis/markup.h"
#include "analysis/page_list.h"
#include "checks/external_findings.h"
#include "checks/integrity_run.h"
#include "checks/read_failures.h"
#include "checks/report_lines.h"
#include "checks/report_texts.h"
#include "platform/files.h"
#include "platform/parallel.h"

namespace lm::integrity {

// m_struck holds one flag per listed file, all cleared. The resolvers created below read m_site,
// so it must be complete before they are built.
IntegrityRun::IntegrityRun(std::vector<PageEntry>& pages, std::string_view folder_text,
                           const std::vector<std::string>& all_files, const CheckOptions& options,
                           const ProgressStep& step, const ExternalLinkCheck& external)
    : m_site{folder_text, pages, {}, {}, {}, {}, options.Address, options.HostingProfile}, m_options(options),
      m_step(step), m_reading(options.Reading), m_size_limit(options.PageSizeLimit), m_all_files(all_files),
      m_struck(all_files.size(), false), m_sheets(folder_text, m_site.Address, m_size_limit), m_external(external) {
    // Clamping is on whenever the site has an address or a hosting profile other than plain files.
    m_site.ClampAtFolder = m_site.Address || m_site.HostingProfile != Hosting::Files;
    // A path listed more than once (only a caller's own list can do that)
    // chains its later places behind the first.
    m_site.PlacesOf.reserve(all_files.size() + pages.size());
    // m_next_equal_file is a singly linked chain per path that kNone ends. For files {a, b, a, a},
    // a's File is 0, then next[0]=2, then the walk 0→2 sets next[2]=3.
    m_next_equal_file.assign(all_files.size(), kNone);
    for (size_t i = 0; i < all_files.size(); ++i) {
        Places& places = m_site.PlacesOf[all_files[i]];
        if (places.File == kNone) {
            places.File = Place(i);
            continue;
        }
        size_t k = places.File;
        while (m_next_equal_file[k] != kNone) k = m_next_equal_file[k];
        m_next_equal_file[k] = Place(i);
    }
    // Every page path is known before the first pass, so a reference can
    // be kept with the page it names.
    m_site.PagePaths = PagePaths(folder_text, pages);
    // FirstPlace maps each page to the first page with the same path. Paths {x, y, x} give {0, 1,
    // 0}.
    m_site.FirstPlace.reserve(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        Places& places = m_site.PlacesOf[m_site.PagePaths[i]];
        if (places.Page == kNone) places.Page = Place(i);
        m_site.FirstPlace.push_back(places.Page);
    }
    // One target list per page is filled in the first pass and moved out by the second, in the
    // same entry order.
    m_targets.resize(pages.size());
    // These arrays exist only for the HTML5 reading. Elsewhere they stay empty, and later code
    // tests for that.
    if (m_reading == PageReading::Html5) {
        m_site.Bases.resize(pages.size());
        m_unjudged.assign(pages.size(), false);
        m_redirect_to.assign(pages.size(), kNone);
    }
    if (m_options.UnusedAnchors) m_referenced_anchors.resize(pages.size());
    // One resolver per worker, so the worker index picks a resolver no other thread uses at the
    // same time.
    for (size_t w = 0; w < WorkerCount(); ++w) m_resolvers.push_back(std::make_unique<TargetResolver>(m_site));
    if (m_options.ExternalLinks) {
        m_external_counts.emplace();
        m_external_fragments_on = m_options.ExternalFragments;
        // The front ends refuse a pattern that is no regular expression; one that gets here anyway finds nothing.
        for (const std::string& pattern : options.External.ExcludeUrls) {
            try {
                m_excluded_urls.emplace_back(pattern, std::regex::ECMAScript);
            } catch (const std::regex_error&) {
            }
        }
    }
}

// The network phase needs every external address, including those of style sheets, which only the
// first pass finds. UnreadablePages needs every page to have been read.
Report IntegrityRun::Run(std::vector<ReadFailure> unreadable) {
    if (!FirstPass() || !AskAboutExternalUrls()) return {};
    // Every page has been read: what could not be read comes first.
    const std::vector<ReadFailure> pages = UnreadablePages(m_site.Pages, m_site.FolderText);
    unreadable.insert(unreadable.end(), pages.begin(), pages.end());
    AddReadFailures(unreadable, m_findings);
    if (!SecondPass()) return {};
    CheckStyleSheets();
    CheckSitemaps();
    StrikeHostUsedFiles();
    ReportUnusedFiles();
    Report report{ReportKind::Integrity, std::string(kIntegrityCaption) + std::string(m_site.FolderText),
                  std::string(kIntegritySaveTitle), SiteFolderName(m_site.FolderText) + ".txt", std::move(m_findings)};
    // The counts are empty unless external links were asked for.
    report.External = m_external_counts;
    RenderLines(report);
    return report;
}

bool IntegrityRun::FirstPass() {
    const bool record_anchors = m_options.UnusedAnchors;
    const bool html5 = m_reading == PageReading::Html5;
    // A slot serves page i and is reused for page i + kBatch, so each slot is cleared before use.
    std::vector<PageReferences> found(kBatch);
    const bool goes_on = ForEachInOrder(
        m_site.Pages.size(), m_resolvers.size(), kBatch,
        [&](size_t i, size_t worker) {
            TargetResolver& resolver = *m_resolvers[worker];
            PageReferences& references = found[i % kBatch];
            references.Anchors.clear();
            references.DecodedAnchors.clear();
            references.StyleSheets.clear();
            references.ExternalUrls.clear();
            references.ExternalFragments.clear();
            // The links are cached on the page. The second pass and DeclaresAnchor read them back
            // through CachedLinks.
            const TPageLinks& links = GetPageLinks(m_site.Pages[i], m_site.FolderText, m_reading, m_size_limit);
            bool unjudgeable = false;
            if (html5 && !links.BaseHref.empty()) {
                m_site.Bases[i] = ResolveBaseHref(m_site.PagePaths[i], m_site.FolderText, links.BaseHref);
                unjudgeable = m_site.Bases[i].Outside;
            }
            // Under a base outside the site, relative entries name nothing this check can see.
            const auto judgeable = [&](std::string_view e) {
                if (!unjudgeable || !IsRelativeEntry(e)) return true;
                m_unjudged[i] = true;
                return false;
            };
            std::vector<KeptTarget>& targets = m_targets[i];
            // Kept until the second pass for every page: no room to spare (the line lists count the entries).
            targets.reserve(links.LoadedResourceLines.size() + links.LinkLines.size() +
                            (m_site.Address ? links.MetaUrlLines.size() : 0));
            // Called before any Resolve for page i.
            resolver.StartPage(i);
            // Fragments run parallel to the URLs by index. A resource gets an empty fragment, so
            // both lists keep the same length.
            const auto note_external = [&](std::string_view e, bool link = false) {
                if (!m_external_counts || !IsExternalHttpUrl(e)) return;
                references.ExternalUrls.push_back(RequestUrlOf(e, false));
                // A resource is loaded, not scrolled to: only a link's fragment is looked up.
                if (m_external_fragments_on)
                    references.ExternalFragments.push_back(link ? LookedUpFragmentOf(e, false) : std::string());
            };
            // An unchecked or unjudgeable entry still gets a target, so the second pass's
            // positional reads stay aligned.
            ForEachEntry(links.LoadedResources, [&](std::string_view e) {
                Target t;
                const bool checked = IsChecked(e);
                if (checked && judgeable(e)) {
                    t = resolver.Resolve(e, false);
                    t.Checked = true;
                }
                if (!checked) note_external(e);
                targets.emplace_back(t);
            });
            ForEachEntry(links.Links, [&](std::string_view e) {
                const bool checked = IsChecked(e);
                const bool local = checked && judgeable(e);
                // Any link that names an anchor uses it, whether or not it is checked.
                const std::string_view anchor = record_anchors ? AnchorOf(e) : std::string_view();
                Target t;
                // An unchecked link that names an anchor is still resolved so that the anchor
                // counts as used, but its target stays unchecked.
                if (local || (!anchor.empty() && judgeable(e))) t = resolver.Resolve(e, true);
                if (!anchor.empty() && t.Page != kNone) {
                    references.Anchors.emplace_back(t.Page, anchor);
                    // A browser also finds the anchor its escapes decode to.
                    if (html5 && anchor.find('%') != std::string_view::npos)
                        references.DecodedAnchors.emplace_back(t.Page, PercentDecoded(anchor));
                }
                t.Checked = local;
                targets.emplace_back(t);
            });
            // The redirect's page lets PageHasAnchor accept an anchor the redirected-to page
            // declares.
            if (!links.RedirectLink.empty()) m_redirect_to[i] = resolver.Resolve(links.RedirectLink, true).Page;
            // Another site's links are asked about whole, with their query.
            ForEachEntry(links.ExternalLinks, [&](std::string_view e) {
                if (!IsChecked(e)) note_external(e, true);
            });
            // A meta URL is judged only when it is local and not also a link, so the same entry is
            // not judged twice. Every meta URL still takes a target slot.
            if (m_site.Address) {
                ForEachEntry(links.MetaUrls, [&](std::string_view e) {
                    Target t;
                    if (IsOwnMetaUrl(links, e)) {
                        t = resolver.Resolve(e, true);
                        t.Checked = true;
                        if (const std::string_view anchor = AnchorOf(e);
                            record_anchors && !anchor.empty() && t.Page != kNone)
                            references.Anchors.emplace_back(t.Page, anchor);
                    }
                    targets.emplace_back(t);
                });
            }
            if (!links.StyleSheets.empty()) {
                // The set is per page, so ForEachLoaded reports a sheet at most once per page.
                StringSet seen;
                ForEachEntry(links.StyleSheets, [&](std::string_view e) {
                    if (!IsLocalLink(e) || !judgeable(e) || !resolver.Resolve(e, false).FileFound) return;
                    m_sheets.ForEachLoaded(resolver.TargetPath(e, i, false), seen,
                                           [&](const StyleSheet& sheet) { references.StyleSheets.push_back(&sheet); });
                });
            }
        },
        [&](size_t i) {
            // The merge runs in page order on the calling thread, so shared state is written
            // without any locking.
            PageReferences& references = found[i % kBatch];
            for (const auto& [page, anchor] : references.Anchors) m_referenced_anchors[page].push_back(anchor);
            // Each view points to the string just stored in m_decoded_anchors.
            for (auto& [page, anchor] : references.DecodedAnchors)
                m_referenced_anchors[page].push_back(m_decoded_anchors.emplace_back(std::move(anchor)));
            // Style sheets are reported in the order pages first load them.
            for (const StyleSheet* sheet : references.StyleSheets)
                if (m_sheet_known.insert(sheet).second) m_sheet_order.push_back(sheet);
            for (size_t k = 0; k < references.ExternalUrls.size(); ++k)
                AddExternalUrl(std::move(references.ExternalUrls[k]), k < references.ExternalFragments.size()
                                                                          ? std::move(references.ExternalFragments[k])
                                                                          : std::string());
            // Step's answer decides whether the run goes on.
            return Step();
        });
    if (!goes_on) return false;
    // Each page's used anchors, sorted for lookup.
    for (auto& anchors : m_referenced_anchors) {
        std::sort(anchors.begin(), anchors.end());
        anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
    }
    return true;
}

}  // namespace lm::integrity

namespace lm {

// Rounds half to even. With total 8, k=1 gives q=12, twice_rest=8, even, so 12. With k=3 it gives
// q=37, odd, so 38. With k=1 of 3, twice_rest=2 < 3, so 33.
int ProgressPercent(long long k, long long total) {
    if (total <= 0) return 0;
    const long long num = 100 * k;
    long long q = num / total;
    const long long twice_rest = 2 * (num % total);
    if (twice_rest > total || (twice_rest == total && q % 2 != 0)) ++q;
    return int(q);
}

// site.Unreadable is passed by value, so the site keeps its own list.
Report CheckIntegrity(ScannedSite& site, const CheckOptions& options, const ProgressStep& step,
                      const ExternalLinkCheck& external) {
    return integrity::IntegrityRun(site.Pages, site.FolderText, site.AllFiles, options, step, external)
        .Run(site.Unreadable);
}

}  // namespace lm
