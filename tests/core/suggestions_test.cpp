/*
 * Tests FixSuggester, which takes one finding (its kind, its page, the entry as written and the
 * target it resolved to) and returns either a single replacement entry or an empty string. Each
 * case builds a fresh suggester over a fixed list of full paths and an anchor lookup, fills a
 * Finding and compares what Suggest returns. The second test first feeds the suggester the site's
 * references and missing targets through AddReference and AddMissingTarget, so its choice can
 * depend on which files other pages still refer to. The third test checks EditDistance with a
 * limit of 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/suggestions.h"

namespace lm {
namespace {

// The folder ends with a slash, so plain concatenation gives a full path: "/site/" +
// "img/logo.png" is "/site/img/logo.png". Pages and targets in the cases are written relative to
// it for that reason.
const char* const kFolder = "/site/";

// A small site: its files relative to the folder.
const std::vector<std::string> kFiles = {
    "index.html",        "about.html",
    "Team.html",         "news/index.html",
    "news/2023.htm",     "img/logo.png",
    "img/photo.jpeg",    "img/map.gif",
    "img/map.png",       "docs/guide/index.html",
    "docs/install.html", "archive/old-news.html",
    "page1.html",        "page2.html",
    "a/x.html",          "b/x.html",
    "readme.txt",        "readme.html",
    "my file.html",
};

// Prefixes each file of kFiles with kFolder and keeps their order; it builds a new vector on each
// call, so each suggester is given its own list.
std::vector<std::string> FullPaths() {
    std::vector<std::string> out;
    for (const std::string& f : kFiles) out.push_back(kFolder + f);
    return out;
}

// Anchor lookup handed to the suggester. Only about.html has anchors, and every other page gets an
// empty list. Both "team_list" and "team-list2" lie near "team-lis", and the silent anchor case
// depends on that tie.
std::vector<std::string> AnchorsOf(const std::string& page) {
    if (page == "/site/about.html") return {"history", "Contact-Us", "team_list", "team-list2", "faq"};
    return {};
}

// One row of the first test. An empty Expected means the suggester must stay silent, and an empty
// Target means the finding has no target at all.
struct Case {
    const char* Name;
    FindingKind Kind;
    const char* Page;  // relative to the folder
    const char* Entry;
    const char* Target;  // relative to the folder
    const char* Expected;
};

// For each case the suggester either names exactly one fix or returns an empty string; there is
// never a list of guesses.
TEST(Suggestions, OneWinnerOrSilence) {
    const std::vector<Case> cases = {
        // Letter case, kept relative, the rest of the path as written.
        {"case", FindingKind::BrokenLink, "news/index.html", "../team.html", "team.html", "../Team.html"},
        {"case of a folder", FindingKind::BrokenLink, "index.html", "News/", "News/", "news/"},
        {"case keeps query and fragment", FindingKind::BrokenLink, "index.html", "./TEAM.html?x=1#top", "TEAM.html",
         "./Team.html?x=1#top"},
        // Extensions.
        {"htm for html", FindingKind::BrokenLink, "index.html", "about.htm", "about.htm", "about.html"},
        {"html for htm", FindingKind::BrokenLink, "news/index.html", "2023.html", "news/2023.html", "2023.htm"},
        {"jpg for jpeg", FindingKind::MissingResource, "index.html", "img/photo.jpg", "img/photo.jpg",
         "img/photo.jpeg"},
        {"md to its built page", FindingKind::BrokenLink, "docs/install.html", "../about.md", "about.md",
         "../about.html"},
        {"md to a pretty address", FindingKind::BrokenLink, "docs/install.html", "guide.md#setup", "docs/guide.md",
         "guide/#setup"},
        {"folder to its page", FindingKind::BrokenLink, "index.html", "about/", "about/", "about.html"},
        {"two other extensions: silent", FindingKind::MissingResource, "index.html", "img/map.jpg", "img/map.jpg", ""},
        {"a page is no style sheet: silent", FindingKind::MissingResource, "index.html", "about.css", "about.css", ""},
        {"a page may stand for a text", FindingKind::BrokenLink, "index.html", "my%20file.txt", "my file.txt",
         "my%20file.html"},
        {"md prefers its built page to other extensions", FindingKind::BrokenLink, "index.html", "readme.md",
         "readme.md", "readme.html"},
        // A moved file.
        {"moved", FindingKind::BrokenLink, "news/index.html", "../old-news.html", "old-news.html",
         "../archive/old-news.html"},
        {"moved, from the root", FindingKind::BrokenLink, "news/index.html", "/install.html", "install.html",
         "/docs/install.html"},
        {"moved beats a sibling of another format", FindingKind::MissingResource, "index.html", "gfx/map.gif",
         "gfx/map.gif", "img/map.gif"},
        {"name in two folders: silent", FindingKind::BrokenLink, "index.html", "c/x.html", "c/x.html", ""},
        {"moved, and the anchor is there", FindingKind::BrokenLink, "index.html", "old/about.html#faq",
         "old/about.html", "about.html#faq"},
        {"moved, the anchor escaped", FindingKind::BrokenLink, "index.html", "old/about.html#%66aq", "old/about.html",
         "about.html#%66aq"},
        {"the one candidate lacks the anchor: silent", FindingKind::BrokenLink, "news/index.html",
         "../old-news.html#spring", "old-news.html", ""},
        // Typos.
        {"typo", FindingKind::BrokenLink, "index.html", "abuot.html", "abuot.html", "about.html"},
        {"typo in a folder", FindingKind::MissingResource, "news/index.html", "../imgs/logo.png", "imgs/logo.png",
         "../img/logo.png"},
        {"two nearest: silent", FindingKind::BrokenLink, "index.html", "page3.html", "page3.html", ""},
        {"three edits: silent", FindingKind::BrokenLink, "index.html", "abxyz.html", "abxyz.html", ""},
        {"escaped when made up", FindingKind::BrokenLink, "news/index.html", "../other/my%20file.html",
         "other/my file.html", "../my%20file.html"},
        {"typo in a folder, a common name", FindingKind::BrokenLink, "index.html", "nwes/index.html", "nwes/index.html",
         "news/index.html"},
        // Anchors.
        {"anchor case and dash", FindingKind::BrokenAnchor, "index.html", "about.html#contact_us", "about.html",
         "about.html#Contact-Us"},
        {"anchor typo", FindingKind::BrokenAnchor, "index.html", "about.html#hsitory", "about.html",
         "about.html#history"},
        {"anchor with two near: silent", FindingKind::BrokenAnchor, "index.html", "about.html#team-lis", "about.html",
         ""},
        {"anchor far from all: silent", FindingKind::BrokenAnchor, "index.html", "about.html#contacts-page",
         "about.html", ""},
        // Never for what is no local entry.
        {"other site", FindingKind::BrokenLink, "index.html", "https://example.org/abuot.html", "abuot.html", ""},
        {"unused anchor", FindingKind::UnusedAnchor, "index.html", "top", "", ""},
    };
    // A new suggester for each case, so nothing one case adds can carry over into the next.
    for (const Case& c : cases) {
        FixSuggester suggester(kFolder, FullPaths(), AnchorsOf);
        Finding f;
        f.Kind = c.Kind;
        const std::string page = std::string(kFolder) + c.Page;
        f.Page = page;
        f.Entry = c.Entry;
        // An empty Target stays empty instead of becoming "/site/", which would name the folder
        // itself. Only the unused-anchor case has an empty target.
        f.Target = *c.Target ? std::string(kFolder) + c.Target : std::string();
        // The case name goes into the failure message, so a mismatch shows which rule failed.
        EXPECT_EQ(suggester.Suggest(f), c.Expected) << c.Name;
    }
}

// What the whole site tells: who refers to what, and which targets are missing.
TEST(Suggestions, MovedFileToldByItsLostReferrers) {
    // A second site built for the reference rules. It has namesakes in two folders (api.html,
    // faq.html), near names (cat1/cat2, dog1/dog2) and a misspelled howto/desriptor.html beside
    // c-api/descriptor.html, which is still referred to.
    const std::vector<std::string> files = {
        "index.html",       "guide/index.html", "manual/setup.html",    "docs/api.html",         "news/api.html",
        "a/faq.html",       "b/faq.html",       "pics/cat1.png",        "pics/cat2.png",         "pics/dog1.png",
        "pics/dog2.png",    "manual/x.css",     "howto/desriptor.html", "c-api/descriptor.html", "lib/tool.html",
        "howto/tools.html", "tips/a.txt",
    };
    // Full paths for this site, in the order listed above.
    std::vector<std::string> full;
    for (const std::string& f : files) full.push_back(kFolder + f);
    // Every page the site refers to, but the moved or renamed files and the ones
    // nobody ever used; a page's links to itself do not count.
    const std::vector<std::pair<const char*, const char*>> references = {
        {"index.html", "news/api.html"},         {"index.html", "guide/"},
        {"index.html", "pics/cat1.png"},         {"docs/api.html", "api.html#top"},
        {"index.html", "guide/setup.html"},      {"guide/index.html", "../index.html"},
        {"manual/setup.html", "index.html#top"}, {"index.html", "manual/x.css"},
        {"index.html", "c-api/descriptor.html"},
    };
    // One row of the second test. Missing lists targets reported as missing, and OwnMissing
    // optionally adds one more missing target that the case's own page names.
    struct MovedCase {
        const char* Name;
        std::vector<const char*> Missing;  // targets missing in the site, relative to the folder
        const char* Page;
        const char* Entry;
        const char* Target;
        const char* Expected;
        const char* OwnMissing = nullptr;  // a target missing that the page itself names
    };
    // Each expectation here is decided by the references and missing targets recorded before
    // Suggest, not by the file names alone.
    const std::vector<MovedCase> cases = {
        {"namesakes: the one nobody refers to", {"api.html"}, "index.html", "api.html", "api.html", "docs/api.html"},
        {"namesakes nobody refers to: silent", {"faq.html"}, "index.html", "faq.html", "faq.html", ""},
        {"renamed in place beats a namesake still referred to",
         {"howto/descriptor.html"},
         "index.html",
         "howto/descriptor.html",
         "howto/descriptor.html",
         "howto/desriptor.html"},
        {"a namesake nobody refers to stays first",
         {"howto/tool.html"},
         "index.html",
         "howto/tool.html",
         "howto/tool.html",
         "lib/tool.html"},
        {"equally near: the one nobody refers to",
         {"pics/cat3.png"},
         "index.html",
         "pics/cat3.png",
         "pics/cat3.png",
         "pics/cat2.png"},
        {"equally near, none referred to: silent",
         {"pics/dog3.png"},
         "index.html",
         "pics/dog3.png",
         "pics/dog3.png",
         ""},
        // manual/setup.html was guide/setup.html: its own entries lead on from there.
        {"moved page's own link",
         {"guide/setup.html", "manual/index.html"},
         "manual/setup.html",
         "index.html#top",
         "manual/index.html",
         "../guide/index.html#top"},
        {"moved page's link, nothing at its old place: the usual rules",
         {"guide/setup.html", "manual/y.css"},
         "manual/setup.html",
         "y.css",
         "manual/y.css",
         "x.css"},
        {"moved page's link broken at its old place too: what it would get there",
         {"guide/setup.html", "manual/indx.html"},
         "manual/setup.html",
         "indx.html",
         "manual/indx.html",
         "../guide/index.html"},
        {"the page's own entries tell nothing of its old place",
         {"guide/setup.html", "manual/index.html"},
         "manual/setup.html",
         "index.html",
         "manual/index.html",
         "../guide/index.html",
         "old/setup.html"},
        {"a folder that does not exist names no old place",
         {"guide/setup.html", "matrix/setup.html", "manual/index.html"},
         "manual/setup.html",
         "index.html",
         "manual/index.html",
         "../guide/index.html"},
        {"candidate of targets in two folders: not moved",
         {"guide/setup.html", "tips/setup.html", "manual/index.html"},
         "manual/setup.html",
         "index.html",
         "manual/index.html",
         ""},
    };
    // Every case starts again from the same full list and the same references.
    for (const MovedCase& c : cases) {
        FixSuggester suggester(kFolder, full, AnchorsOf);
        // The referring page is made a full path, but the entry stays as written, relative to that
        // page.
        for (const auto& [page, entry] : references) suggester.AddReference(std::string(kFolder) + page, entry);
        // Every target in Missing is attributed to /site/index.html as its referrer, so none of
        // them counts as the case page's own entry.
        for (const char* missing : c.Missing)
            suggester.AddMissingTarget(std::string(kFolder) + missing, "/site/index.html");
        // Only this target is attributed to the case's own page. The case "the page's own entries
        // tell nothing of its old place" uses it to check that such a target is not taken as a
        // sign of where the page used to be.
        if (c.OwnMissing)
            suggester.AddMissingTarget(std::string(kFolder) + c.OwnMissing, std::string(kFolder) + c.Page);
        Finding f;
        // Every case in this test is a broken link; the other kinds are covered by the first test.
        f.Kind = FindingKind::BrokenLink;
        const std::string page = std::string(kFolder) + c.Page;
        f.Page = page;
        f.Entry = c.Entry;
        f.Target = std::string(kFolder) + c.Target;
        EXPECT_EQ(suggester.Suggest(f), c.Expected) << c.Name;
    }
}

// The third argument is the limit. A transposition counts as one edit, so "about" against "abuot"
// is 1. The empty string against "ab" takes two insertions, exactly the limit, and is still
// reported as 2.
TEST(Suggestions, EditDistance) {
    // A pair of strings and the distance expected between them under a limit of 2.
    struct Row {
        const char* A;
        const char* B;
        int Expected;
    };
    for (const Row& r : std::vector<Row>{{"about", "about", 0},
                                         {"about", "abuot", 1},  // a transposition is one edit
                                         {"about", "abot", 1},
                                         {"about", "xabout", 1},
                                         {"about", "bauot", 2},
                                         {"about", "ab", 3},  // beyond the limit: limit + 1
                                         {"", "ab", 2}})
        EXPECT_EQ(EditDistance(r.A, r.B, 2), r.Expected) << r.A << " " << r.B;
}

}  // namespace
}  // namespace lm
