#pragma once
// Suggested fixes: for a broken link, a missing resource or a broken anchor,
// the entry the page most likely meant, when exactly one candidate of the
// site wins. Silence is better than a wrong guess: whenever two candidates
// tie, no suggestion is made.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/findings.h"

namespace lm {

// The Damerau–Levenshtein distance of a and b (adjacent transpositions count
// as one edit, each substring edited once), or limit + 1 when it is larger than `limit`.
int EditDistance(std::string_view a, std::string_view b, int limit);

// The anchors (names and ids) a page declares, by its full path; empty when it has none.
using AnchorsOfPage = std::function<std::vector<std::string>(const std::string& page_path)>;

// Suggests replacements for failing entries of a site. Candidates, in order
// (the first rule that finds any decides; when it finds several, nothing is
// suggested):
//  1. the same path in another letter case;
//  2. the same name with another extension (.htm and .html, .jpeg and .jpg;
//     any other only when the name is nowhere else in the site), a folder's page for a name without its folder's slash,
//     and for a Markdown source (.md) the built page or its folder ("guide/");
//  3. the same file name elsewhere in the site (a moved file);
//  4. the nearest name within two edits in the same folder (or the same name
//     in the nearest folder within two edits).
// A file just moved or renamed has lost all its referrers: where rule 3 finds
// the name in several places, or rule 4 several names equally near, the one
// file among them that no other page refers to wins (when the references of
// the site were given with AddReference).
// A page that is the one candidate of missing targets in a single other
// folder was moved from there: its own relative entries that no longer lead
// anywhere are first looked up from its old place.
// For an anchor: an anchor of the target page equal after ASCII case folding
// with "-" and "_" taken as one, else the nearest within two edits.
// The suggestion is written as the page wrote its entry: the parts of the
// path that did not change kept as they were (so a relative entry stays
// relative), its query and fragment kept.
class FixSuggester {
public:
    // `folder_text`: the site folder ending with "/"; `all_files`: full paths of its files.
    FixSuggester(std::string folder_text, const std::vector<std::string>& all_files, AnchorsOfPage anchors_of);
    ~FixSuggester();

    // What the site tells before any suggestion is asked for: an entry of a
    // page (full path), working or not.
    void AddReference(std::string_view page_path, std::string_view entry);
    // A full path that an entry of the page at `page_path` names and that does not exist.
    void AddMissingTarget(std::string_view target_path, std::string_view page_path);

    // The suggested entry for the finding; empty when there is none or the
    // finding is of another kind.
    std::string Suggest(const Finding& finding);

    // The candidate path (relative to the folder; a folder ends with "/") for
    // a target that does not exist, given relative to the folder; empty when
    // no single candidate wins.
    std::string CandidateFor(std::string_view target);
    // The anchor of page `page_path` to use instead of `anchor`; empty when none wins.
    std::string AnchorFor(const std::string& page_path, std::string_view anchor);

private:
    struct Index;
    // The old place of the page at `page_rel` (relative to the folder) when it
    // was moved from another folder; empty otherwise.
    std::string MovedFrom(const std::string& page_rel);
    std::string CandidateFromOldPlace(std::string_view page_rel, std::string_view entry);
    // The sorted anchors of the page at `page_path`, read once.
    const std::vector<std::string>& AnchorsOf(const std::string& page_path);
    // Whether the entry's fragment, when it names one, is declared by the
    // candidate page (relative to the folder); a page of another kind, and
    // "#top", which a browser finds on every page, always pass.
    bool DeclaresFragment(std::string_view entry, const std::string& candidate);

    std::string m_folder;
    std::unique_ptr<Index> m_index;
    AnchorsOfPage m_anchors_of;
    std::map<std::string, std::string, std::less<>> m_candidates;            // cache by target
    std::map<std::string, std::vector<std::string>, std::less<>> m_anchors;  // cache by page
    std::vector<std::pair<std::string, std::string>> m_missing;              // (target, page), relative to the folder
    std::optional<std::map<std::string, std::string, std::less<>>> m_moved_from;  // page → its old place
};

// The entry rewritten to lead to `candidate` instead of `target` (both relative
// to the site folder, a folder ending with "/") from the page at
// `page_rel` (relative to the folder): the changed tail of the path replaced,
// the rest kept; empty when it cannot be written so.
std::string RewriteEntry(std::string_view entry, std::string_view page_rel, std::string_view target,
                         std::string_view candidate);

}  // namespace lm
