#include "checks/integrity.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <regex>
#include <unordered_map>
#include <unordered_set>

#include "analysis/anchor_rules.h"
#include "analysis/char_refs.h"
#include "analysis/line_text.h"
#include "analysis/link_resolve.h"
#include "analysis/markup.h"
#include "analysis/page_list.h"
#include "analysis/site_address.h"
#include "analysis/sitemap.h"
#include "checks/external_findings.h"
#include "checks/page_reading.h"
#include "checks/read_failures.h"
#include "checks/report_lines.h"
#include "checks/style_sheets.h"
#include "platform/collate.h"
#include "platform/file_bytes.h"
#include "platform/files.h"
#include "platform/parallel.h"
#include "platform/string_hash.h"
#include "platform/text.h"
#include "settings/comma_text.h"

namespace lm {

namespace {

// The text after the first "#" of an entry; empty when it names no anchor.
std::string_view AnchorOf(std::string_view entry) {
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

// Resolves the entries of pages to their targets. Each thread has its own: it
// keeps directory listings and the answers it has given.
class TargetResolver {
public:
    explicit TargetResolver(const SiteIndex& site) : m_site(site) {}

    // The page whose entries come next; the first pass has found its base.
    void StartPage(size_t page) {
        m_page = page;
        m_own_known = false;
        m_has_base = HasBase(page);
        UseFolderOf(m_has_base ? m_site.Bases[page].Path : m_site.PagePaths[page]);
    }

    // What entry E of the current page in section 1 (resources) or 2 (links)
    // resolves to: a link to a folder leads on to its index page.
    Target Resolve(std::string_view entry, bool is_link) {
        if (m_site.Address) {
            const PlacedEntry placed = PlaceEntry(*m_site.Address, entry);
            if (placed.Place == EntryPlace::Outside || placed.Place == EntryPlace::External) return Target();
            if (placed.Place == EntryPlace::Local) {
                auto& cache = m_root_answers[is_link];
                auto it = cache.find(entry);
                if (it == cache.end()) {
                    KeepBounded(cache);
                    it = cache.emplace(entry, ResolveFromRoot(placed.Entry, is_link)).first;
                }
                return it->second;
            }
        }
        const bool from_root = entry[0] == '/';
        if (!from_root && NamesItsOwnPage(entry) && !m_has_base) return OwnPage();
        // Under a <base href>, the folder's answers hold only what resolves against the base's folder.
        if (m_has_base && !from_root && (NamesItsOwnPage(entry) || HasScheme(entry)))
            return Find(entry, m_page, is_link);
        auto& cache = from_root ? m_root_answers[is_link] : m_current->Answers[is_link];
        auto it = cache.find(entry);
        if (it == cache.end()) {
            KeepBounded(cache);
            it = cache.emplace(entry, Find(entry, m_page, is_link)).first;
        }
        return it->second;
    }

    // The full path entry E of a page resolves to, as Resolve followed it;
    // asked for the few entries that fail, so it is worked out again, not kept.
    std::string TargetPath(std::string_view entry, size_t page, bool is_link) {
        if (m_site.Address) {
            const PlacedEntry placed = PlaceEntry(*m_site.Address, entry);
            if (placed.Place == EntryPlace::Outside || placed.Place == EntryPlace::External) return {};
            if (placed.Place == EntryPlace::Local) {
                ResolveFromRoot(placed.Entry, is_link);
                return m_path;
            }
        }
        const std::string& page_path = m_site.PagePaths[page];
        if (NamesItsOwnPage(entry) && !HasBase(page)) return page_path;
        BuildPath(entry, BaseOf(entry, page));
        FollowTarget(is_link);
        return m_path;
    }

    // What an entry from the folder's root comes to ("/" first): an own-site
    // address of a page, or a sitemap's entry. m_path is left at its target.
    Target ResolveFromRoot(std::string_view root_entry, bool is_link) {
        BuildPath(root_entry, m_site.FolderText);
        return Located(is_link);
    }

    // The path the last ResolveFromRoot came to.
    const std::string& ResolvedPath() const { return m_path; }

    // Whether a full path names a file, as the listings say.
    bool IsFile(std::string_view path) { return m_dirs.KindOfPath(path) == DirectoryCache::Kind::File; }

private:
    // Pages of one folder resolve an entry alike, so the answers of the last
    // few folders are kept (a folder's pages mostly come together, interleaved
    // with those of its subfolders). An entry made only of "#" and an anchor
    // names the page itself and is answered page by page.
    struct FolderAnswers {
        std::string Folder;
        ViewMap<Target> Answers[2];  // [is_link], keyed by entries of the pages' link texts
    };
    static constexpr size_t kKeptFolders = 16;

    void UseFolderOf(std::string_view page_path) {
        const std::string_view folder = FolderPart(page_path);
        if (m_current && m_current->Folder == folder) return;
        for (auto& answers : m_folders) {
            if (answers.Folder == folder) {
                m_current = &answers;
                return;
            }
        }
        if (m_folders.size() < kKeptFolders) {
            m_folders.reserve(kKeptFolders);  // never more, so pointers stay valid
            m_current = &m_folders.emplace_back();
        } else {
            m_current = &m_folders[m_next_evicted];
            m_next_evicted = (m_next_evicted + 1) % kKeptFolders;
            // The tables keep their room for the next folder.
            for (auto& answers : m_current->Answers) answers.clear();
        }
        m_current->Folder = std::string(folder);
    }

    // The answers for links from the site root serve every page; on a large
    // site they are forgotten now and then, so memory stays bounded.
    template <class Map>
    static void KeepBounded(Map& cache) {
        constexpr size_t kMostAnswers = 1 << 16;
        if (cache.size() >= kMostAnswers) cache.clear();
    }

    // Whether the entry names the page that holds it: no file part, only an
    // anchor. The file part is empty exactly when nothing or a query comes
    // before the "#": a decoded escape is never empty.
    static bool NamesItsOwnPage(std::string_view entry) {
        if (entry.empty() || entry[0] == '/') return false;
        const size_t hash = entry.find('#');
        return hash != std::string_view::npos && hash + 1 < entry.size() && (hash == 0 || entry[0] == '?');
    }

    bool HasBase(size_t page) const { return !m_site.Bases.empty() && !m_site.Bases[page].Path.empty(); }

    // The path an entry of a page resolves against: its base for a relative entry.
    const std::string& BaseOf(std::string_view entry, size_t page) const {
        return HasBase(page) && IsRelativeEntry(entry) ? m_site.Bases[page].Path : m_site.PagePaths[page];
    }

    // What the entry of a page comes to, looked up afresh.
    Target Find(std::string_view entry, size_t page, bool is_link) {
        BuildPath(entry, BaseOf(entry, page));
        return Located(is_link);
    }

    // What the path in m_path comes to.
    Target Located(bool is_link) {
        Target t;
        t.FileFound = FollowTarget(is_link) == DirectoryCache::Kind::File;
        const auto places = m_site.PlacesOf.find(std::string_view(m_path));
        if (places != m_site.PlacesOf.end()) {
            t.File = places->second.File;
            t.Page = places->second.Page;
        }
        return t;
    }

    // The current page as the target of its own anchors.
    Target OwnPage() {
        if (!m_own_known) {
            m_own = Target();
            m_own.Page = m_site.FirstPlace[m_page];
            m_own.FileFound = m_dirs.FileExistsExactCase(m_site.PagePaths[m_page]);
            m_own_known = true;
        }
        return m_own;
    }

    // Puts into m_path the full path of one entry of the page at page_path: a
    // leading "/" counts from the site folder. The file part ends before a
    // query and has its escapes decoded; the anchor is no part of it.
    void BuildPath(std::string_view entry, std::string_view page_path) {
        const bool from_root = !entry.empty() && entry[0] == '/';
        const std::string_view rest = entry.substr(from_root ? 1 : 0);
        // Only an anchor, after nothing or a query, names the base itself, unexpanded.
        const size_t hash = rest.find('#');
        if (hash != std::string_view::npos && hash + 1 < rest.size() && (hash == 0 || rest[0] == '?')) {
            m_path.assign(from_root ? m_site.FolderText : page_path);
            return;
        }
        EntryFilePathInto(m_site.FolderText, page_path, entry, m_path, m_site.ClampAtFolder);
    }

    // The file a host serves for m_path, which becomes that file: a link's
    // folder leads to its index page, and some hosts serve NAME.html for an
    // address NAME that names no file. Gives what the listings say of it.
    DirectoryCache::Kind FollowTarget(bool is_link) {
        const DirectoryCache::Kind kind = is_link ? FollowFolderTarget() : m_dirs.KindOfPath(m_path);
        if (kind == DirectoryCache::Kind::File || !ServesExtensionless(m_site.HostingProfile) || !HasNoExtension(m_path))
            return kind;
        const size_t path_len = m_path.size();
        m_path += ".html";
        if (m_dirs.FileExistsExactCase(m_path)) return DirectoryCache::Kind::File;
        m_path.resize(path_len);
        return kind;
    }

    // A link to a folder leads to the folder's index page, when it has one:
    // m_path becomes that page. Gives what the listings say of the final target.
    DirectoryCache::Kind FollowFolderTarget() {
        const DirectoryCache::Kind kind = m_dirs.KindOfPath(m_path);
        if (kind != DirectoryCache::Kind::Dir) return kind;
        const size_t path_len = m_path.size();
        if (m_path.back() != '/') m_path += '/';
        const size_t folder_len = m_path.size();
        for (const std::string_view index : {"index.html", "index.htm"}) {
            m_path.resize(folder_len);
            m_path.append(index);
            if (m_dirs.FileExistsExactCase(m_path)) return DirectoryCache::Kind::File;
        }
        m_path.resize(path_len);
        return kind;
    }

    const SiteIndex& m_site;
    DirectoryCache m_dirs;
    std::vector<FolderAnswers> m_folders;
    FolderAnswers* m_current = nullptr;
    size_t m_next_evicted = 0;
    ViewMap<Target> m_root_answers[2];  // [is_link]

    size_t m_page = 0;
    bool m_has_base = false;
    bool m_own_known = false;
    Target m_own;
    std::string m_path;     // the path being resolved, its buffer reused
};

class IntegrityRun {
public:
    IntegrityRun(std::vector<PageEntry>& pages, std::string_view folder_text, const std::vector<std::string>& all_files,
                 const TSettings& settings, const ProgressStep& step, const ExternalLinkCheck& external)
        : m_site{folder_text,
                 pages,
                 {},
                 {},
                 {},
                 {},
                 ParseSiteAddress(settings.SiteUrl),
                 HostingFromName(settings.Hosting).value_or(Hosting::Files)},
          m_settings(settings), m_step(step), m_reading(PageReadingOf(settings)),
          m_size_limit(PageSizeLimitOf(settings)), m_all_files(all_files), m_struck(all_files.size(), false),
          m_sheets(folder_text, m_site.Address, m_size_limit), m_external(external) {
        m_site.ClampAtFolder = m_site.Address || m_site.HostingProfile != Hosting::Files;
        // A path listed more than once (only a caller's own list can do that)
        // chains its later places behind the first.
        m_site.PlacesOf.reserve(all_files.size() + pages.size());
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
        m_site.FirstPlace.reserve(pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            Places& places = m_site.PlacesOf[m_site.PagePaths[i]];
            if (places.Page == kNone) places.Page = Place(i);
            m_site.FirstPlace.push_back(places.Page);
        }
        m_targets.resize(pages.size());
        if (m_reading == PageReading::Html5) {
            m_site.Bases.resize(pages.size());
            m_unjudged.assign(pages.size(), false);
            m_redirect_to.assign(pages.size(), kNone);
        }
        if (m_settings.ShowUnusedAnchors) m_referenced_anchors.resize(pages.size());
        for (size_t w = 0; w < WorkerCount(); ++w) m_resolvers.push_back(std::make_unique<TargetResolver>(m_site));
        if (m_settings.CheckExternalLinks) {
            m_external_counts.emplace();
            // The front ends refuse a pattern that is no regular expression; one that gets here anyway finds nothing.
            for (const std::string& pattern : external.Options.ExcludeUrls) {
                try {
                    m_excluded_urls.emplace_back(pattern, std::regex::ECMAScript);
                } catch (const std::regex_error&) {
                }
            }
        }
    }

    Report Run(std::vector<ReadFailure> unreadable) {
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
        Report report{ReportKind::Integrity, "Отчёт о целостности " + std::string(m_site.FolderText),
                      "Сохранение отчёта о целостности", SiteFolderName(m_site.FolderText) + ".txt",
                      std::move(m_findings)};
        report.External = m_external_counts;
        RenderLines(report);
        return report;
    }

private:
    // Pages are read and worked on a batch at a time on every core; what they
    // give is taken up in page order, one step per page.
    static constexpr size_t kBatch = 256;

    // Whether the check goes on after one more page.
    bool Step() { return m_step(); }

    // What the first pass finds on one page besides its targets.
    struct PageReferences {
        std::vector<std::pair<Place, std::string_view>> Anchors;  // the anchors its links name, with their pages
        std::vector<std::pair<Place, std::string>> DecodedAnchors;  // those with escapes, decoded
        std::vector<const StyleSheet*> StyleSheets;  // the style sheets it loads, imported ones after their importer
        std::vector<std::string> ExternalUrls;       // the addresses its external entries ask for
    };

    // First pass: every page's links are extracted (and kept on the page), its
    // entries are resolved, and every anchor some link names is recorded with
    // the page it belongs to. Whether a target declares its anchor waits for
    // the second pass, when every page's anchors are known. Both passes give
    // false when the caller asked for a stop.
    bool FirstPass() {
        const bool record_anchors = m_settings.ShowUnusedAnchors;
        const bool html5 = m_reading == PageReading::Html5;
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
                resolver.StartPage(i);
                const auto note_external = [&](std::string_view e) {
                    if (m_external_counts && IsExternalHttpUrl(e))
                        references.ExternalUrls.push_back(RequestUrlOf(e, false));
                };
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
                if (!links.RedirectLink.empty()) m_redirect_to[i] = resolver.Resolve(links.RedirectLink, true).Page;
                // Another site's links are asked about whole, with their query.
                ForEachEntry(links.ExternalLinks, [&](std::string_view e) {
                    if (!IsChecked(e)) note_external(e);
                });
                if (m_site.Address) {
                    ForEachEntry(links.MetaUrls, [&](std::string_view e) {
                        Target t;
                        if (IsOwnMetaUrl(links, e)) {
                            t = resolver.Resolve(e, true);
                            t.Checked = true;
                            if (const std::string_view anchor = AnchorOf(e); record_anchors && !anchor.empty() && t.Page != kNone)
                                references.Anchors.emplace_back(t.Page, anchor);
                        }
                        targets.emplace_back(t);
                    });
                }
                if (!links.StyleSheets.empty()) {
                    StringSet seen;
                    ForEachEntry(links.StyleSheets, [&](std::string_view e) {
                        if (!IsLocalLink(e) || !judgeable(e) || !resolver.Resolve(e, false).FileFound) return;
                        m_sheets.ForEachLoaded(resolver.TargetPath(e, i, false), seen, [&](const StyleSheet& sheet) {
                            references.StyleSheets.push_back(&sheet);
                        });
                    });
                }
            },
            [&](size_t i) {
                PageReferences& references = found[i % kBatch];
                for (const auto& [page, anchor] : references.Anchors) m_referenced_anchors[page].push_back(anchor);
                for (auto& [page, anchor] : references.DecodedAnchors)
                    m_referenced_anchors[page].push_back(m_decoded_anchors.emplace_back(std::move(anchor)));
                // Style sheets are reported in the order pages first load them.
                for (const StyleSheet* sheet : references.StyleSheets)
                    if (m_sheet_known.insert(sheet).second) m_sheet_order.push_back(sheet);
                for (std::string& url : references.ExternalUrls) AddExternalUrl(std::move(url));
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

    // An address to ask about, unless it is known already or an exclusion pattern finds it.
    void AddExternalUrl(std::string url) {
        const auto [it, added] = m_external_index.try_emplace(std::move(url), kExcludedUrl);
        if (!added) return;
        for (const std::regex& pattern : m_excluded_urls)
            if (std::regex_search(it->first, pattern)) return;
        it->second = std::uint32_t(m_external_urls.size());
        m_external_urls.push_back(it->first);
    }

    // The address an external entry asks for. The line reading keeps what the
    // page wrote, character references and all; a browser decodes them in an
    // attribute before it asks ("?a=1&amp;b=2"), and so does the request.
    std::string RequestUrlOf(std::string_view e, bool in_style_sheet) const {
        if (m_reading != PageReading::Lines || in_style_sheet || e.find('&') == std::string_view::npos)
            return ExternalRequestUrl(e);
        return ExternalRequestUrl(DecodeCharRefs(e));
    }

    // Whether an entry of a page or style sheet is another site's http or https address.
    bool IsExternalEntry(std::string_view e) const { return IsExternalHttpUrl(e) && !IsChecked(e); }

    // The network phase, between the passes: every address the pages and
    // their style sheets ask for, each once. Gives false when the caller
    // asked for a stop. Without external links it asks nobody anything.
    bool AskAboutExternalUrls() {
        if (!m_external_counts) return true;
        for (const StyleSheet* sheet : m_sheet_order)
            ForEachEntry(sheet->Links.LoadedResources, [&](std::string_view e) {
                if (IsExternalEntry(e)) AddExternalUrl(ExternalRequestUrl(e));
            });
        if (m_external_urls.empty()) return true;
        bool stopped = false;
        const ExternalProgress progress = [&](size_t done, size_t total) {
            stopped = stopped || (m_external.Progress && !m_external.Progress(done, total));
            return !stopped;
        };
        m_external_results = m_external.Checker(m_external_urls, m_external.Options, progress);
        if (stopped) return false;
        // An address the checker gave no answer for was not checked.
        m_external_results.resize(m_external_urls.size());
        for (const ExternalResult& result : m_external_results) {
            if (result.Outcome == ExternalOutcome::Unchecked) {
                ++m_external_counts->Unchecked;
                continue;
            }
            ++m_external_counts->Checked;
            if (IsFailedExternal(result.Outcome)) ++m_external_counts->Failed;
        }
        return true;
    }

    // Adds a finding for each external entry of `text` (lines `lines`) that
    // did not succeed, an entry once, at its first line.
    void AddExternalFindings(FindingList& found, const std::function<std::uint32_t()>& path, std::string_view text,
                             const std::vector<LineNumber>& lines, bool in_style_sheet, StringSet& seen) const {
        size_t index = 0;
        ForEachEntry(text, [&](std::string_view e) {
            const LineNumber line = EntryLine(lines, index++);
            if (!IsExternalEntry(e)) return;
            const auto it = m_external_index.find(RequestUrlOf(e, in_style_sheet));
            if (it == m_external_index.end() || it->second == kExcludedUrl) return;
            const std::optional<ExternalFinding> finding = ExternalFindingOf(m_external_results[it->second]);
            if (finding && seen.insert(std::string(e)).second)
                found.Add(finding->Kind, path(), line, e, finding->Detail, in_style_sheet);
        });
    }

    // What the second pass finds on one page: the failing entries of its
    // sections and the files its entries refer to.
    struct PageFindings {
        FindingList Found;               // the failing entries of the three sections, in report order
        std::vector<Place> Referenced;   // first places in all_files
    };

    void CheckPage(size_t i, TargetResolver& resolver, PageFindings& f) {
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
            if (m_settings.AlphaOrder) f.Found.SortEntriesFrom(section_start);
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
                const FindingKind kind = !is_link     ? FindingKind::MissingResource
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
        if (m_settings.ShowUnusedAnchors) {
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

    // Whether an entry is judged: a local one and, once the site's address is
    // known, one of the site's own addresses or a root-relative one outside
    // the address's path. Other hosts are never checked.
    bool IsChecked(std::string_view e) const {
        if (!m_site.Address) return IsLocalLink(e);
        switch (PlaceEntry(*m_site.Address, e).Place) {
        case EntryPlace::Local:
        case EntryPlace::Outside: return true;
        case EntryPlace::External: return false;
        case EntryPlace::AsWritten: break;
        }
        return IsLocalLink(e);
    }

    // Whether an og:image or og:url value of a page is checked: the site's own
    // address, unless the page also links to it and is judged for that link.
    bool IsOwnMetaUrl(const TPageLinks& links, std::string_view e) const {
        return PlaceEntry(*m_site.Address, e).Place == EntryPlace::Local && !HasLine(links.Links, e);
    }

    // Whether the page at a first place declares the anchor. In the HTML5
    // reading a page that is only a redirect has the anchors of the page it
    // leads to, one hop on, as a browser that follows it lands there.
    bool PageHasAnchor(Place page, std::string_view anchor) const {
        if (page == kNone) return false;
        if (DeclaresAnchor(page, anchor)) return true;
        return !m_redirect_to.empty() && m_redirect_to[page] != kNone && DeclaresAnchor(m_redirect_to[page], anchor);
    }

    bool DeclaresAnchor(Place page, std::string_view anchor) const {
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

    bool SecondPass() {
        std::vector<PageFindings> found(kBatch);
        return ForEachInOrder(
            m_site.Pages.size(), m_resolvers.size(), kBatch,
            [&](size_t i, size_t worker) { CheckPage(i, *m_resolvers[worker], found[i % kBatch]); },
            [&](size_t i) {
                PageFindings& f = found[i % kBatch];
                if (m_settings.ShowUnusedFiles)
                    for (const Place place : f.Referenced) Strike(place);
                if (!m_unjudged.empty() && m_unjudged[i]) ReportUnjudgedPage(i);
                m_findings.Append(std::move(f.Found));
                return Step();
            });
    }

    // The one line that says why a page's relative entries are not in the report.
    void ReportUnjudgedPage(size_t i) {
        const TPageLinks& links = *m_site.Pages[i].CachedLinks;
        m_findings.Add(FindingKind::UnjudgeableBase, m_findings.AddPath(m_site.PagePaths[i]), links.BaseLine,
                       links.BaseHref);
    }

    // The targets of the style sheets the pages load, each sheet once, after
    // the pages: a missing one is the sheet's fault, not each page's.
    void CheckStyleSheets() {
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
                if (m_settings.AlphaOrder) f.Found.SortEntriesFrom(0);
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
                    if (m_settings.AlphaOrder) f.Found.SortEntriesFrom(external_start);
                }
            },
            [&](size_t k) {
                SheetFindings& f = found[k % kBatch];
                if (const std::uint64_t size = m_sheet_order[k]->Links.TooLargeSize)
                    AddReadFailure({m_sheet_order[k]->Path, {}, size}, m_findings);
                if (m_settings.ShowUnusedFiles)
                    for (const Place place : f.Referenced) Strike(place);
                m_findings.Append(std::move(f.Found));
            });
    }

    // The sitemaps, once the site's address is known: sitemap.xml, those the
    // "Sitemap:" lines of robots.txt name and those a sitemap index names,
    // each read once. Their entries that are the site's own addresses are
    // checked as the links of a page and count as references; a sitemap that
    // cannot be read gets one line, in the place of its section.
    void CheckSitemaps() {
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

    // Judges the entries of a file that is no page (a sitemap, robots.txt) as
    // its links, or as the files it names when they are no links, and reports
    // the failing ones under its own section. Gives the paths of the files the
    // site's own entries name, in their order.
    std::vector<std::string> JudgeSiteEntries(const std::string& source, const std::vector<SitemapLoc>& entries,
                                              bool is_link) {
        TargetResolver& resolver = *m_resolvers.front();
        std::vector<std::string> paths;
        std::uint32_t source_path = FindingList::kNoPath;
        const size_t section_start = m_findings.size();
        for (const SitemapLoc& loc : entries) {
            const PlacedEntry placed = PlaceEntry(*m_site.Address, loc.Url);
            if (placed.Place != EntryPlace::Local) continue;
            const Target t = resolver.ResolveFromRoot(placed.Entry, is_link);
            std::string path = resolver.ResolvedPath();
            if (m_settings.ShowUnusedFiles && t.File != kNone) Strike(t.File);
            const std::string_view anchor = AnchorOf(loc.Url);
            if (!t.FileFound || (!anchor.empty() && !PageHasAnchor(t.Page, anchor))) {
                if (source_path == FindingList::kNoPath) source_path = m_findings.AddPath(source);
                m_findings.Add(t.FileFound ? FindingKind::BrokenAnchor : FindingKind::BrokenLink, source_path, loc.Line,
                               loc.Url, path);
            }
            if (t.FileFound) paths.push_back(std::move(path));
        }
        if (m_settings.AlphaOrder) m_findings.SortEntriesFrom(section_start);
        return paths;
    }

    // Files the host serves without a link (robots.txt, 404.html ...) are no
    // files nothing refers to.
    void StrikeHostUsedFiles() {
        if (!m_settings.ShowUnusedFiles || m_site.HostingProfile == Hosting::Files) return;
        for (size_t i = 0; i < m_all_files.size(); ++i) {
            const std::string_view path = m_all_files[i];
            if (!m_struck[i] && path.starts_with(m_site.FolderText) &&
                IsHostUsedFile(m_site.HostingProfile, path.substr(m_site.FolderText.size())))
                m_struck[i] = true;
        }
    }

    // Each reference strikes one entry: the first equal one not struck yet.
    void Strike(Place first_place) {
        for (Place i = first_place; i != kNone; i = m_next_equal_file[i]) {
            if (!m_struck[i]) {
                m_struck[i] = true;
                return;
            }
        }
    }

    void ReportUnusedFiles() {
        if (!m_settings.ShowUnusedFiles) return;
        if (!m_settings.ExclusionFolders.empty()) {
            // Folders match ignoring the case of A to Z, as the exclusions dialog recognises them.
            std::unordered_set<std::string> excluded;
            for (const std::string& folder : CommaTextToList(m_settings.ExclusionFolders)) excluded.insert(AsciiLower(folder));
            for (size_t i = 0; i < m_all_files.size(); ++i)
                if (!m_struck[i] && excluded.count(AsciiLower(FolderPart(m_all_files[i])))) m_struck[i] = true;
        }
        std::vector<std::string_view> rest;
        for (size_t i = 0; i < m_all_files.size(); ++i)
            if (!m_struck[i]) rest.push_back(m_all_files[i]);
        std::sort(rest.begin(), rest.end(), LessTextLocale);
        for (std::string_view path : rest) m_findings.Add(FindingKind::UnreferencedFile, FindingList::kNoPath, 0, path);
    }

    SiteIndex m_site;
    const TSettings& m_settings;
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
    std::vector<ExternalResult> m_external_results;
    std::optional<ExternalCounts> m_external_counts;
};

}  // namespace

int ProgressPercent(long long k, long long total) {
    if (total <= 0) return 0;
    const long long num = 100 * k;
    long long q = num / total;
    const long long twice_rest = 2 * (num % total);
    if (twice_rest > total || (twice_rest == total && q % 2 != 0)) ++q;
    return int(q);
}

Report CheckIntegrity(std::vector<PageEntry>& pages, std::string_view folder_text,
                      const std::vector<std::string>& all_files, const TSettings& settings, const ProgressStep& step,
                      const std::vector<ReadFailure>& unreadable_folders, const ExternalLinkCheck& external) {
    return IntegrityRun(pages, folder_text, all_files, settings, step, external).Run(unreadable_folders);
}

}  // namespace lm
