#include "checks/integrity.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "analysis/link_resolve.h"
#include "analysis/markup.h"
#include "analysis/page_list.h"
#include "checks/report_lines.h"
#include "platform/collate.h"
#include "platform/files.h"
#include "platform/parallel.h"
#include "platform/string_hash.h"
#include "settings/comma_text.h"

namespace lm {

namespace {

// Whether one of the entries of a line text equals `entry`.
bool HasLine(std::string_view text, std::string_view entry) {
    for (size_t from = 0; from < text.size();) {
        size_t end = from;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        if (text.substr(from, end - from) == entry) return true;
        from = end + 1;
        if (from < text.size() && text[from - 1] == '\r' && text[from] == '\n') ++from;
    }
    return false;
}

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

constexpr size_t kNone = SIZE_MAX;

// What every reader of the run shares and nobody changes while the pages are checked.
struct SiteIndex {
    std::string_view FolderText;
    std::vector<PageEntry>& Pages;
    std::vector<std::string> PagePaths;            // the page path of entry i at index i
    StringMap<size_t> PageIndex;                   // first index of each page path
    std::unordered_map<std::string_view, size_t> FileIndex;  // first place of each path in all_files
};

// What one entry comes to, kept as places in the lists rather than as its path.
struct Verdict {
    size_t File = kNone;  // first place of the target in all_files
    size_t Page = kNone;  // first place of the target among the page paths
    bool FileFound = false;  // the target is a file, whether or not it declares the anchor
    bool Passes = false;
};

// Resolves the entries of pages to their targets and judges them. Each thread
// has its own: it keeps directory listings and the answers it has given.
class TargetResolver {
public:
    explicit TargetResolver(const SiteIndex& site) : m_site(site) {}

    // The page and anchor a link names, for the record of used anchors; none
    // when it names no anchor or no listed page.
    std::optional<std::pair<size_t, std::string>> AnchorReference(std::string_view entry, size_t page) {
        const std::string& page_path = m_site.PagePaths[page];
        if (NamesItsOwnPage(entry)) return std::make_pair(m_site.PageIndex.find(page_path)->second, AnchorOf(entry));
        UseFolderOf(page_path);
        auto& cache = entry[0] == '/' ? m_root_anchor_targets : m_current->AnchorTargets;
        auto it = cache.find(entry);
        if (it == cache.end()) {
            KeepBounded(cache);
            Target t = Resolve(entry, page_path);
            FollowFolderTarget(t);
            it = cache.emplace(std::string(entry), std::move(t)).first;
        }
        const Target& t = it->second;
        if (t.Anchor.empty()) return std::nullopt;
        // Only a listed page's anchors are ever looked up.
        const auto target = m_site.PageIndex.find(t.Path);
        if (target == m_site.PageIndex.end()) return std::nullopt;
        return std::make_pair(target->second, t.Anchor);
    }

    // The verdict on entry E (local) of a page of section 1 (resources) or 2 (links).
    Verdict Judge(std::string_view entry, size_t page, bool is_link) {
        const std::string& page_path = m_site.PagePaths[page];
        if (NamesItsOwnPage(entry)) {
            Verdict v;
            v.Page = m_site.PageIndex.find(page_path)->second;
            v.FileFound = m_dirs.FileExistsExactCase(page_path);
            v.Passes = v.FileFound && PageHasAnchor(page_path, AnchorOf(entry));
            return v;
        }
        UseFolderOf(page_path);
        auto& cache = entry[0] == '/' ? m_root_verdicts[is_link] : m_current->Verdicts[is_link];
        auto it = cache.find(entry);
        if (it == cache.end()) {
            KeepBounded(cache);
            Target t = Resolve(entry, page_path);
            const DirectoryCache::Kind kind = is_link ? FollowFolderTarget(t) : m_dirs.KindOfPath(t.Path);
            Verdict v;
            v.FileFound = kind == DirectoryCache::Kind::File;
            v.Passes = v.FileFound && (t.Anchor.empty() || PageHasAnchor(t.Path, t.Anchor));
            v.File = PlaceOf(m_site.FileIndex, t.Path);
            v.Page = PlaceOf(m_site.PageIndex, t.Path);
            it = cache.emplace(std::string(entry), v).first;
        }
        return it->second;
    }

    // The full path entry E of a page resolves to, as Judge followed it; asked
    // for the few entries that fail, so it is worked out again, not kept.
    std::string TargetPath(std::string_view entry, size_t page, bool is_link) {
        const std::string& page_path = m_site.PagePaths[page];
        if (NamesItsOwnPage(entry)) return page_path;
        Target t = Resolve(entry, page_path);
        if (is_link) FollowFolderTarget(t);
        return std::move(t.Path);
    }

private:
    struct Target {
        std::string Path;
        std::string Anchor;
    };

    // Pages of one folder resolve an entry alike, so the answers of the last
    // few folders are kept (a folder's pages mostly come together, interleaved
    // with those of its subfolders). An entry made only of "#" and an anchor
    // names the page itself and is answered page by page.
    struct FolderAnswers {
        std::string Folder;
        StringMap<Target> AnchorTargets;
        StringMap<Verdict> Verdicts[2];  // [is_link]
    };
    static constexpr size_t kKeptFolders = 16;

    void UseFolderOf(const std::string& page_path) {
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
            *m_current = FolderAnswers();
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

    template <class Map>
    static size_t PlaceOf(const Map& index, std::string_view path) {
        const auto it = index.find(path);
        return it == index.end() ? kNone : it->second;
    }

    // Whether the entry names the page that holds it: no file part, only an anchor.
    static bool NamesItsOwnPage(std::string_view entry) {
        if (entry.empty() || entry[0] == '/') return false;
        const size_t hash = entry.find('#');
        return hash != std::string_view::npos && hash + 1 < entry.size() && LinkFilePart(entry.substr(0, hash)).empty();
    }

    static std::string AnchorOf(std::string_view entry) { return std::string(entry.substr(entry.find('#') + 1)); }

    // Resolves one entry of a page: a leading "/" counts from the site folder.
    // The file part ends before a query and has its escapes decoded; the
    // anchor is kept as written.
    Target Resolve(std::string_view entry, const std::string& page_path) const {
        std::string_view base = page_path;
        if (!entry.empty() && entry[0] == '/') {
            entry.remove_prefix(1);
            base = m_site.FolderText;
        }
        Target t;
        std::string_view path_part = entry;
        const size_t hash = entry.find('#');
        if (hash != std::string_view::npos) {
            t.Anchor = std::string(entry.substr(hash + 1));
            path_part = entry.substr(0, hash);
        }
        const std::string file_part = LinkFilePart(path_part);
        if (file_part.empty() && !t.Anchor.empty()) {
            t.Path = std::string(base);
        } else {
            t.Path = ResolveLinkPath(base, file_part);
        }
        return t;
    }

    // A link to a folder leads to the folder's index page, when it has one.
    // Gives what the listings say of the final target.
    DirectoryCache::Kind FollowFolderTarget(Target& t) {
        const DirectoryCache::Kind kind = m_dirs.KindOfPath(t.Path);
        if (kind != DirectoryCache::Kind::Dir) return kind;
        const std::string folder = WithTrailingSlash(t.Path);
        for (const char* index : {"index.html", "index.htm"}) {
            std::string candidate = folder + index;
            if (m_dirs.FileExistsExactCase(candidate)) {
                t.Path = std::move(candidate);
                return DirectoryCache::Kind::File;
            }
        }
        return kind;
    }

    bool PageHasAnchor(std::string_view page_path, std::string_view anchor) const {
        if (anchor.empty()) return false;
        const auto it = m_site.PageIndex.find(page_path);
        if (it == m_site.PageIndex.end()) return false;
        // A page declares a handful of names: a look through its two texts is enough.
        const TPageLinks& links = *m_site.Pages[it->second].CachedLinks;
        return HasLine(links.Anchors, anchor) || HasLine(links.Ids, anchor);
    }

    const SiteIndex& m_site;
    DirectoryCache m_dirs;
    std::vector<FolderAnswers> m_folders;
    FolderAnswers* m_current = nullptr;
    size_t m_next_evicted = 0;
    StringMap<Target> m_root_anchor_targets;
    StringMap<Verdict> m_root_verdicts[2];  // [is_link]
};

class IntegrityRun {
public:
    IntegrityRun(std::vector<PageEntry>& pages, std::string_view folder_text, const std::vector<std::string>& all_files,
                 const TSettings& settings, const std::function<void()>& step)
        : m_site{folder_text, pages, {}, {}, {}}, m_settings(settings), m_step(step), m_all_files(all_files),
          m_struck(all_files.size(), false) {
        // A path listed more than once (only a caller's own list can do that)
        // chains its later places behind the first.
        m_site.FileIndex.reserve(all_files.size());
        m_next_equal_file.assign(all_files.size(), kNone);
        for (size_t i = 0; i < all_files.size(); ++i) {
            const auto [it, inserted] = m_site.FileIndex.try_emplace(all_files[i], i);
            if (inserted) continue;
            size_t k = it->second;
            while (m_next_equal_file[k] != kNone) k = m_next_equal_file[k];
            m_next_equal_file[k] = i;
        }
        // Every page path is known before the first pass, so a reference can
        // be kept with the page it names.
        m_site.PagePaths.reserve(pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            m_site.PagePaths.push_back(PagePath(folder_text, pages[i]));
            m_site.PageIndex.try_emplace(m_site.PagePaths.back(), i);
        }
        m_referenced_anchors.resize(pages.size());
        for (size_t w = 0; w < WorkerCount(); ++w) m_resolvers.push_back(std::make_unique<TargetResolver>(m_site));
    }

    IntegrityReport Run() {
        IntegrityReport report;
        report.Caption = "Отчёт о целостности ";
        report.Caption += m_site.FolderText;
        FirstPass();
        SecondPass();
        ReportUnusedFiles();
        if (m_lines.empty()) m_lines.emplace_back("Проверка целостности нарушений не выявила.");
        report.Lines = std::move(m_lines);
        report.Findings = std::move(m_findings);
        report.SaveTitle = "Сохранение отчёта о целостности";
        report.FileName = SiteFolderName(m_site.FolderText) + ".txt";
        return report;
    }

private:
    // Pages are read and worked on a batch at a time on every core; what they
    // give is taken up in page order, one step per page.
    static constexpr size_t kBatch = 256;

    void Step() {
        if (m_step) m_step();
    }

    // First pass: every page's links are extracted (and kept on the page), and
    // every anchor some link names is recorded with the page it belongs to.
    void FirstPass() {
        std::vector<std::vector<std::pair<size_t, std::string>>> found(kBatch);
        ForEachInOrder(
            m_site.Pages.size(), m_resolvers.size(), kBatch,
            [&](size_t i, size_t worker) {
                auto& references = found[i % kBatch];
                references.clear();
                const TPageLinks& links = GetPageLinks(m_site.Pages[i], m_site.FolderText);
                for (const std::string_view entry : SplitLineViews(links.Links)) {
                    if (entry.find('#') == std::string_view::npos) continue;  // only anchors are recorded here
                    if (auto reference = m_resolvers[worker]->AnchorReference(entry, i))
                        references.push_back(std::move(*reference));
                }
            },
            [&](size_t i) {
                for (auto& [page, anchor] : found[i % kBatch]) m_referenced_anchors[page].insert(std::move(anchor));
                Step();
            });
    }

    // What the second pass finds on one page: the failing entries of its
    // sections and the files its entries refer to.
    struct PageFindings {
        std::vector<std::string> Failed[3];
        std::vector<Finding> Found;      // the failing entries of the three sections, in report order
        std::vector<size_t> Referenced;  // first places in all_files
    };

    PageFindings CheckPage(size_t i, TargetResolver& resolver) const {
        PageFindings f;
        const TPageLinks& links = *m_site.Pages[i].CachedLinks;
        const size_t own_place = m_site.PageIndex.find(m_site.PagePaths[i])->second;
        const std::string& page_path = m_site.PagePaths[i];
        // Each entry is judged on its own, so they are judged in page order and
        // only the failing ones, each with its finding, are put in the report's order.
        std::vector<std::string_view> failing;
        std::vector<Finding> found;
        const auto take = [&](std::vector<std::string>& failed) {
            for (const size_t k : OrderedIndexes(failing, m_settings.AlphaOrder)) {
                failed.emplace_back(failing[k]);
                f.Found.push_back(std::move(found[k]));
            }
            failing.clear();
            found.clear();
        };
        // `lines` are the page lines of the entries of `text`.
        const auto judge = [&](std::string_view text, const std::vector<int>& lines, bool is_link) {
            size_t index = 0;
            for (const std::string_view e : SplitLineViews(text)) {
                const int line = EntryLine(lines, index++);
                // External links are never checked.
                if (!IsLocalLink(e)) continue;
                const Verdict v = resolver.Judge(e, i, is_link);
                // A page's links to itself do not make its file referenced.
                if (v.Page != own_place && v.File != kNone) f.Referenced.push_back(v.File);
                if (v.Passes) continue;
                const FindingKind kind = !is_link     ? FindingKind::MissingResource
                                         : v.FileFound ? FindingKind::BrokenAnchor
                                                       : FindingKind::BrokenLink;
                failing.push_back(e);
                found.push_back({kind, page_path, line, std::string(e), resolver.TargetPath(e, i, is_link)});
            }
        };
        judge(links.LoadedResources, links.LoadedResourceLines, false);
        take(f.Failed[0]);
        judge(links.Links, links.LinkLines, true);
        take(f.Failed[1]);
        if (m_settings.ShowUnusedAnchors) {
            // The same page path listed twice shares the references of its first place.
            const StringSet& referenced = m_referenced_anchors[own_place];
            // A form name is an anchor too, but not a place to jump to.
            size_t index = 0;
            for (const std::string_view e : SplitLineViews(links.Anchors)) {
                const int line = EntryLine(links.AnchorLines, index++);
                if (HasLine(links.FormNames, e) || StartsWithWebScheme(e) || referenced.find(e) != referenced.end())
                    continue;
                failing.push_back(e);
                found.push_back({FindingKind::UnusedAnchor, page_path, line, std::string(e), {}});
            }
            take(f.Failed[2]);
        }
        return f;
    }

    void SecondPass() {
        std::vector<PageFindings> found(kBatch);
        ForEachInOrder(
            m_site.Pages.size(), m_resolvers.size(), kBatch,
            [&](size_t i, size_t worker) { found[i % kBatch] = CheckPage(i, *m_resolvers[worker]); },
            [&](size_t i) {
                PageFindings& f = found[i % kBatch];
                if (m_settings.ShowUnusedFiles)
                    for (const size_t place : f.Referenced) Strike(place);
                const std::string& page_path = m_site.PagePaths[i];
                AddSection("Несуществующие ресурсы страницы ", page_path, "- ", f.Failed[0]);
                AddSection("Недействительные ссылки страницы ", page_path, "- ", f.Failed[1]);
                AddSection("Неиспользуемые якори страницы ", page_path, "+ ", f.Failed[2]);
                std::move(f.Found.begin(), f.Found.end(), std::back_inserter(m_findings));
                Step();
            });
    }

    // Each reference strikes one entry: the first equal one not struck yet.
    void Strike(size_t first_place) {
        for (size_t i = first_place; i != kNone; i = m_next_equal_file[i]) {
            if (!m_struck[i]) {
                m_struck[i] = true;
                return;
            }
        }
    }

    void AddSection(std::string_view header, const std::string& page_path, std::string_view prefix,
                    const std::vector<std::string>& failed) {
        if (failed.empty()) return;
        if (!m_lines.empty()) m_lines.emplace_back();
        std::string h(header);
        h += page_path;
        m_lines.push_back(std::move(h));
        for (const auto& e : failed) {
            std::string line(prefix);
            line += e;
            m_lines.push_back(std::move(line));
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
        if (rest.empty()) return;
        if (!m_lines.empty()) m_lines.emplace_back();
        m_lines.emplace_back("Файлы, на которые нет ссылок вообще");
        std::sort(rest.begin(), rest.end(), LessTextLocale);
        for (std::string_view path : rest) {
            m_lines.push_back("+ " + std::string(path));
            m_findings.push_back({FindingKind::UnreferencedFile, std::string(path), 0, std::string(path), {}});
        }
    }

    SiteIndex m_site;
    const TSettings& m_settings;
    const std::function<void()>& m_step;

    const std::vector<std::string>& m_all_files;
    std::vector<bool> m_struck;
    std::vector<size_t> m_next_equal_file;  // next place of the same path in all_files, or kNone

    std::vector<StringSet> m_referenced_anchors;  // per page: the anchors some link of the site names
    std::vector<std::unique_ptr<TargetResolver>> m_resolvers;  // one per worker
    std::vector<std::string> m_lines;
    std::vector<Finding> m_findings;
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

IntegrityReport CheckIntegrity(std::vector<PageEntry>& pages, std::string_view folder_text,
                               const std::vector<std::string>& all_files, const TSettings& settings,
                               const std::function<void()>& step) {
    return IntegrityRun(pages, folder_text, all_files, settings, step).Run();
}

}  // namespace lm
