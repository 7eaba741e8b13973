#include "checks/suggestions.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "analysis/line_text.h"
#include "analysis/link_resolve.h"
#include "platform/text.h"

namespace lm {

namespace {

// Case folded, "-" and "_" taken as one: how anchors are written by hand.
std::string AnchorFold(std::string_view text) {
    std::string out = AsciiLower(text);
    for (char& c : out)
        if (c == '-') c = '_';
    return out;
}

// Path components; a folder's trailing "/" gives an empty last one.
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> out;
    while (true) {
        const size_t slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

std::string Join(const std::vector<std::string_view>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

// The folder part of a relative path, with its "/"; "" at the root.
std::string_view ParentOf(std::string_view path) {
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The last component, with the "/" of a folder.
std::string_view NameOf(std::string_view path) { return path.substr(ParentOf(path).size()); }

bool IsFolderPath(std::string_view path) { return !path.empty() && path.back() == '/'; }

// A name split at its last dot: "guide" and ".md"; a name without one has no extension.
std::pair<std::string_view, std::string_view> StemAndExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

// Characters a relative address made up here must escape.
std::string EscapePath(std::string_view path) {
    std::string out;
    for (const char c : path) {
        switch (c) {
        case ' ': out += "%20"; break;
        case '%': out += "%25"; break;
        case '#': out += "%23"; break;
        case '?': out += "%3F"; break;
        case '"': out += "%22"; break;
        default: out += c;
        }
    }
    return out;
}

// The candidates of the nearest distance within two edits; empty when none is that near.
template <class Distance>
std::vector<std::string> Nearest(const std::vector<std::string>& candidates, Distance&& distance) {
    int best = 3;
    std::vector<std::string> winners;
    for (const std::string& c : candidates) {
        const int d = distance(c);
        if (d < best) {
            best = d;
            winners.clear();
        }
        if (d <= 2 && d == best) winners.push_back(c);
    }
    return winners;
}

std::string OnlyOne(const std::vector<std::string>& candidates) {
    return candidates.size() == 1 ? candidates.front() : std::string();
}

}  // namespace

int EditDistance(std::string_view a, std::string_view b, int limit) {
    const size_t n = a.size(), m = b.size();
    if ((n > m ? n - m : m - n) > size_t(limit)) return limit + 1;
    std::vector<int> prev2(m + 1), prev(m + 1), cur(m + 1);
    for (size_t j = 0; j <= m; ++j) prev[j] = int(j);
    for (size_t i = 1; i <= n; ++i) {
        cur[0] = int(i);
        int row_min = cur[0];
        for (size_t j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int d = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, prev2[j - 2] + 1);
            cur[j] = d;
            row_min = std::min(row_min, d);
        }
        if (row_min > limit) return limit + 1;
        std::swap(prev2, prev);
        std::swap(prev, cur);
    }
    return std::min(prev[m], limit + 1);
}

struct FixSuggester::Index {
    std::set<std::string, std::less<>> Nodes;  // files, and folders with their "/"
    std::map<std::string, std::vector<std::string>, std::less<>> ByLower;
    std::map<std::string, std::vector<std::string>, std::less<>> ByName;
    std::map<std::string, std::vector<std::string>, std::less<>> Children;  // folder ("" the root) → nodes in it

    void Add(const std::string& rel) {
        if (!Nodes.insert(rel).second) return;
        ByLower[AsciiLower(rel)].push_back(rel);
        ByName[std::string(NameOf(rel))].push_back(rel);
        const std::string parent(ParentOf(rel));
        Children[parent].push_back(rel);
        if (!parent.empty()) Add(parent);
    }
    bool Has(std::string_view rel) const { return Nodes.find(rel) != Nodes.end(); }
    const std::vector<std::string>& Find(const std::map<std::string, std::vector<std::string>, std::less<>>& map,
                                         std::string_view key) const {
        static const std::vector<std::string> none;
        const auto it = map.find(key);
        return it == map.end() ? none : it->second;
    }
    // Files (and folders) some page other than themselves refers to.
    std::set<std::string, std::less<>> Referenced;
    bool IsReferenced(const std::string& rel) const {
        if (Referenced.find(rel) != Referenced.end()) return true;
        return IsFolderPath(rel) && (Referenced.count(rel + "index.html") || Referenced.count(rel + "index.htm"));
    }
    // The one candidate no page refers to: a file just moved has lost its referrers.
    std::string OnlyUnreferenced(const std::vector<std::string>& candidates) const {
        std::string winner;
        int count = 0;
        for (const std::string& c : candidates)
            if (!IsReferenced(c)) {
                winner = c;
                ++count;
            }
        return count == 1 ? winner : std::string();
    }
    // A folder a link may name: one with an index page.
    bool HasIndexPage(std::string_view folder) const {
        for (const char* name : {"index.html", "index.htm"})
            if (Has(std::string(folder) + name)) return true;
        return false;
    }
};

FixSuggester::FixSuggester(std::string folder_text, const std::vector<std::string>& all_files, AnchorsOfPage anchors_of)
    : m_folder(std::move(folder_text)), m_index(std::make_unique<Index>()), m_anchors_of(std::move(anchors_of)) {
    for (const std::string& file : all_files)
        if (file.size() > m_folder.size() && file.starts_with(m_folder)) m_index->Add(file.substr(m_folder.size()));
}

FixSuggester::~FixSuggester() = default;

void FixSuggester::AddReference(std::string_view page_path, std::string_view entry) {
    if (entry.empty() || entry.front() == '#' || entry.starts_with("//") || HasScheme(entry)) return;
    std::string path;
    EntryFilePathInto(m_folder, page_path, entry, path);
    if (path.size() < m_folder.size() || !path.starts_with(m_folder) || path == page_path) return;
    std::string rel = path.substr(m_folder.size());
    if (!rel.empty() && rel.back() != '/' && m_index->Has(rel + "/")) rel += '/';
    if (rel.empty() || rel.back() == '/') {
        m_index->Referenced.insert(rel + "index.html");
        m_index->Referenced.insert(rel + "index.htm");
    }
    m_index->Referenced.insert(std::move(rel));
}

void FixSuggester::AddMissingTarget(std::string_view target_path, std::string_view page_path) {
    if (target_path.size() > m_folder.size() && target_path.starts_with(m_folder) && page_path.starts_with(m_folder))
        m_missing.emplace_back(target_path.substr(m_folder.size()), page_path.substr(m_folder.size()));
}

std::string FixSuggester::MovedFrom(const std::string& page_rel) {
    if (!m_moved_from) {
        // Each page that is the one candidate of missing targets, with the folders they are in.
        std::map<std::string, std::set<std::string>, std::less<>> folders;
        std::map<std::string, std::string, std::less<>> any_target;
        std::sort(m_missing.begin(), m_missing.end());
        m_missing.erase(std::unique(m_missing.begin(), m_missing.end()), m_missing.end());
        for (const auto& [target, page] : m_missing) {
            const std::string candidate = CandidateFor(target);
            // A page's own entries tell nothing of where it was.
            // A page is moved out of a folder that stays: a missing folder names no old place.
            const std::string_view old_folder = ParentOf(target);
            if (candidate.empty() || candidate == page || IsFolderPath(candidate) ||
                ParentOf(candidate) == old_folder || (!old_folder.empty() && !m_index->Has(old_folder)))
                continue;
            folders[candidate].insert(std::string(ParentOf(target)));
            any_target[candidate] = target;
        }
        m_moved_from.emplace();
        for (const auto& [page, in] : folders)
            if (in.size() == 1) m_moved_from->emplace(page, any_target[page]);
    }
    const auto it = m_moved_from->find(page_rel);
    return it == m_moved_from->end() ? std::string() : it->second;
}

std::string FixSuggester::CandidateFromOldPlace(std::string_view page_rel, std::string_view entry) {
    if (!IsRelativeEntry(entry)) return {};
    const std::string old = MovedFrom(std::string(page_rel));
    if (old.empty()) return {};
    std::string path;
    EntryFilePathInto(m_folder, m_folder + old, entry, path);
    if (path.size() < m_folder.size() || !path.starts_with(m_folder)) return {};
    const std::string rel = path.substr(m_folder.size());
    const bool found = rel.empty() || rel.back() == '/' ? m_index->HasIndexPage(rel) : m_index->Has(rel);
    if (found) return rel;
    // Broken at the old place too: what it would have been given there.
    return rel.empty() ? std::string() : CandidateFor(rel);
}

std::string FixSuggester::CandidateFor(std::string_view target) {
    if (const auto it = m_candidates.find(target); it != m_candidates.end()) return it->second;
    const Index& index = *m_index;
    const bool folder = IsFolderPath(target);
    const std::string_view parent = ParentOf(target);
    const std::string_view name = NameOf(target);
    const std::string_view base = folder ? name.substr(0, name.size() - 1) : name;
    const auto decide = [&](const std::vector<std::string>& candidates) -> std::optional<std::string> {
        if (candidates.empty()) return std::nullopt;
        return OnlyOne(candidates);
    };
    std::optional<std::string> found;
    // 1. Another letter case.
    {
        std::vector<std::string> c;
        for (const std::string& rel : index.Find(index.ByLower, AsciiLower(target)))
            if (rel != target) c.push_back(rel);
        found = decide(c);
    }
    // 2. Another extension: the usual partners first, then any other.
    if (!found) {
        const auto [stem, ext] = StemAndExtension(base);
        const std::string lower_ext = AsciiLower(ext);
        std::vector<std::string> partners, others;
        const std::string in(parent);
        const auto add_page = [&](std::vector<std::string>& to, std::string_view page_name) {
            const std::string rel = in + std::string(page_name);
            if (index.Has(rel) && rel != target) to.push_back(rel);
        };
        const auto add_folder = [&](std::vector<std::string>& to, std::string_view folder_name) {
            const std::string rel = in + std::string(folder_name) + "/";
            if (index.Has(rel) && index.HasIndexPage(rel) && rel != target) to.push_back(rel);
        };
        if (folder) {
            add_page(partners, std::string(base) + ".html");
            add_page(partners, std::string(base) + ".htm");
        } else if (lower_ext == ".htm" || lower_ext == ".html") {
            add_page(partners, std::string(stem) + (lower_ext == ".htm" ? ".html" : ".htm"));
        } else if (lower_ext == ".jpg" || lower_ext == ".jpeg") {
            add_page(partners, std::string(stem) + (lower_ext == ".jpg" ? ".jpeg" : ".jpg"));
        } else if (lower_ext == ".md" || lower_ext.empty()) {
            add_page(partners, std::string(stem) + ".html");
            add_page(partners, std::string(stem) + ".htm");
            add_folder(partners, stem);
        }
        if (!partners.empty()) {
            found = OnlyOne(partners);
        } else if (!folder && index.Find(index.ByName, name).empty()) {
            // Any other extension only when the name is nowhere else: a moved
            // file must not be taken for its sibling of another format.
            // A page is no stand-in for a style sheet, script or picture.
            static constexpr std::string_view kLoaded[] = {".css",  ".js",  ".mjs", ".png",  ".jpg",
                                                           ".jpeg", ".gif", ".svg", ".webp", ".ico"};
            const bool loaded = std::find(std::begin(kLoaded), std::end(kLoaded), lower_ext) != std::end(kLoaded);
            for (const std::string& rel : index.Find(index.Children, parent)) {
                if (IsFolderPath(rel) || rel == target) continue;
                const auto [rel_stem, rel_ext] = StemAndExtension(NameOf(rel));
                const std::string lower_rel_ext = AsciiLower(rel_ext);
                if (loaded && (lower_rel_ext == ".html" || lower_rel_ext == ".htm")) continue;
                if (rel_stem == stem) others.push_back(rel);
            }
            found = decide(others);
        }
    }
    // 3. The same name elsewhere, when unique: a moved file. A common name
    // (index.html) says nothing, and the nearest folder may then.
    // The names within two edits in the target's folder, nearest first.
    const auto near_names = [&] {
        std::vector<std::string> same_kind;
        for (const std::string& rel : index.Find(index.Children, parent))
            if (IsFolderPath(rel) == folder) same_kind.push_back(rel);
        return Nearest(same_kind, [&](const std::string& rel) { return EditDistance(NameOf(rel), name, 2); });
    };
    if (!found) {
        const std::vector<std::string>& same_name = index.Find(index.ByName, name);
        std::string only = OnlyOne(same_name);
        if (only.empty()) only = index.OnlyUnreferenced(same_name);
        // A namesake that other pages still refer to was not moved: a file
        // renamed in place, that lost its referrers, wins over it.
        if (!only.empty() && index.IsReferenced(only) && (parent.empty() || index.Has(parent)))
            if (const std::string renamed = index.OnlyUnreferenced(near_names()); !renamed.empty()) only = renamed;
        if (!only.empty()) found = only;
    }
    // 4. The nearest name in the same folder; or, for a folder that does not
    // exist, the same name in the nearest folder.
    if (!found) {
        if (parent.empty() || index.Has(parent)) {
            const std::vector<std::string> nearest = near_names();
            found = nearest.size() == 1 ? nearest.front() : index.OnlyUnreferenced(nearest);
        } else {
            std::vector<std::string> holders;
            for (const std::string& rel : index.Find(index.ByName, name)) holders.push_back(rel);
            const std::vector<std::string> nearest =
                Nearest(holders, [&](const std::string& rel) { return EditDistance(ParentOf(rel), parent, 2); });
            found = nearest.size() == 1 ? nearest.front() : index.OnlyUnreferenced(nearest);
        }
    }
    std::string result = found.value_or(std::string());
    m_candidates.emplace(std::string(target), result);
    return result;
}

const std::vector<std::string>& FixSuggester::AnchorsOf(const std::string& page_path) {
    auto it = m_anchors.find(page_path);
    if (it == m_anchors.end()) {
        std::vector<std::string> anchors = m_anchors_of ? m_anchors_of(page_path) : std::vector<std::string>();
        std::sort(anchors.begin(), anchors.end());
        anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
        it = m_anchors.emplace(page_path, std::move(anchors)).first;
    }
    return it->second;
}

bool FixSuggester::DeclaresFragment(std::string_view entry, const std::string& candidate) {
    const size_t hash = entry.find('#');
    if (hash == std::string_view::npos || hash + 1 == entry.size()) return true;
    const std::string_view fragment = entry.substr(hash + 1);
    if (AsciiLower(fragment) == "top") return true;
    const std::string ext = AsciiLower(StemAndExtension(NameOf(candidate)).second);
    if (ext != ".html" && ext != ".htm") return true;
    const std::vector<std::string>& anchors = AnchorsOf(m_folder + candidate);
    const auto has = [&](std::string_view a) { return std::binary_search(anchors.begin(), anchors.end(), a); };
    return has(fragment) || has(PercentDecoded(fragment));
}

std::string FixSuggester::AnchorFor(const std::string& page_path, std::string_view anchor) {
    const std::vector<std::string>& anchors = AnchorsOf(page_path);
    std::vector<std::string> folded;
    const std::string key = AnchorFold(anchor);
    for (const std::string& a : anchors)
        if (a != anchor && AnchorFold(a) == key) folded.push_back(a);
    if (!folded.empty()) return OnlyOne(folded);
    return OnlyOne(Nearest(anchors, [&](const std::string& a) { return EditDistance(a, anchor, 2); }));
}

std::string FixSuggester::Suggest(const Finding& finding) {
    const std::string_view entry = finding.Entry;
    if (finding.Kind == FindingKind::BrokenAnchor) {
        const size_t hash = entry.find('#');
        if (hash == std::string_view::npos || hash + 1 == entry.size() || finding.Target.empty()) return {};
        const std::string anchor = AnchorFor(finding.Target, entry.substr(hash + 1));
        if (anchor.empty()) return {};
        return std::string(entry.substr(0, hash + 1)) + anchor;
    }
    if (finding.Kind != FindingKind::BrokenLink && finding.Kind != FindingKind::MissingResource) return {};
    const std::string_view target = finding.Target;
    const std::string_view page = finding.Page;
    if (!page.starts_with(m_folder)) return {};
    const std::string_view page_rel = page.substr(m_folder.size());
    // A moved page's entries may even climb out of the folder now.
    const bool inside = target.size() > m_folder.size() && target.starts_with(m_folder);
    const std::string_view rel = inside ? target.substr(m_folder.size()) : std::string_view();
    if (const std::string old_place = CandidateFromOldPlace(page_rel, entry); !old_place.empty())
        if (std::string out = RewriteEntry(entry, page_rel, rel, old_place); !out.empty()) return out;
    if (!inside) return {};
    const std::string candidate = CandidateFor(rel);
    // A page that lacks the anchor the link names is no better a guess than none.
    if (candidate.empty() || !DeclaresFragment(entry, candidate)) return {};
    return RewriteEntry(entry, page_rel, rel, candidate);
}

std::string RewriteEntry(std::string_view entry, std::string_view page_rel, std::string_view target,
                         std::string_view candidate) {
    const size_t path_end = std::min(entry.find_first_of("?#"), entry.size());
    const std::string_view path = entry.substr(0, path_end);
    const std::string_view rest = entry.substr(path_end);
    const size_t colon = path.find(':');
    if (path.empty() || path.starts_with("//") || (colon != std::string_view::npos && colon < path.find('/')))
        return {};
    const std::vector<std::string_view> written = Components(path);
    const std::vector<std::string_view> from = Components(target);
    const std::vector<std::string_view> to = Components(candidate);
    size_t common = 0;
    while (common + 1 < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
    const size_t changed = from.size() - common;
    // The changed tail of the target, written as it is in the entry: the rest of the entry stays.
    if (written.size() >= changed && std::equal(from.begin() + common, from.end(), written.end() - changed)) {
        std::vector<std::string_view> out(written.begin(), written.end() - changed);
        out.insert(out.end(), to.begin() + common, to.end());
        return Join(out) + std::string(rest);
    }
    if (path.front() == '/') return {};
    // Otherwise a relative address from the page's folder.
    std::vector<std::string_view> page_folder = Components(page_rel);
    page_folder.pop_back();
    size_t shared = 0;
    while (shared < page_folder.size() && shared + 1 < to.size() && page_folder[shared] == to[shared]) ++shared;
    std::string out;
    for (size_t i = shared; i < page_folder.size(); ++i) out += "../";
    out += EscapePath(Join(std::vector<std::string_view>(to.begin() + shared, to.end())));
    if (out.empty()) out = "./";
    return out + std::string(rest);
}

}  // namespace lm
