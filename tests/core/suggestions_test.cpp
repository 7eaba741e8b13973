#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/suggestions.h"

namespace lm {
namespace {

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

std::vector<std::string> FullPaths() {
    std::vector<std::string> out;
    for (const std::string& f : kFiles) out.push_back(kFolder + f);
    return out;
}

std::vector<std::string> AnchorsOf(const std::string& page) {
    if (page == "/site/about.html") return {"history", "Contact-Us", "team_list", "team-list2", "faq"};
    return {};
}

struct Case {
    const char* Name;
    FindingKind Kind;
    const char* Page;  // relative to the folder
    const char* Entry;
    const char* Target;  // relative to the folder
    const char* Expected;
};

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
    for (const Case& c : cases) {
        FixSuggester suggester(kFolder, FullPaths(), AnchorsOf);
        Finding f;
        f.Kind = c.Kind;
        const std::string page = std::string(kFolder) + c.Page;
        f.Page = page;
        f.Entry = c.Entry;
        f.Target = *c.Target ? std::string(kFolder) + c.Target : std::string();
        EXPECT_EQ(suggester.Suggest(f), c.Expected) << c.Name;
    }
}

TEST(Suggestions, EditDistance) {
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
