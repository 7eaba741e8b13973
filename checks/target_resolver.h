#pragma once
// Target resolution of the integrity check: what an entry of a page comes
// to, against its page, its <base href> or the site's address, with the
// answers kept per folder and a host's extensionless serving.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/link_resolve.h"
#include "analysis/site_address.h"
#include "checks/integrity_site.h"
#include "platform/files.h"
#include "platform/string_hash.h"

namespace lm::integrity {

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
        if (kind == DirectoryCache::Kind::File || !ServesExtensionless(m_site.HostingProfile) ||
            !HasNoExtension(m_path))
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
    std::string m_path;  // the path being resolved, its buffer reused
};

}  // namespace lm::integrity
