// What an entry of a page resolves to in the integrity check: against its
// page or the site's address, a folder's index page, a host's extensionless
// serving, the answers kept per folder.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "checks/target_resolver.h"
#include "support/temp_site.h"

namespace lm::integrity {
namespace {

// A small site; every file is listed, so each found target has its place.
class Resolver : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"index.html", "about.html", "docs/index.html", "docs/a.html", "img/x.png"})
            m_files.push_back(m_site.Write(file, "<html></html>"));
        m_site.MakeDir("empty");
    }

    // A site index over the pages index.html and docs/a.html.
    SiteIndex Index(Hosting hosting, const char* address) {
        SiteIndex index{m_site.Root(), m_pages, {}, {}, {}, {}, std::nullopt, hosting};
        index.PagePaths = {m_site.Path("index.html"), m_site.Path("docs/a.html")};
        for (size_t i = 0; i < m_files.size(); ++i) index.PlacesOf[m_files[i]].File = Place(i);
        for (size_t i = 0; i < index.PagePaths.size(); ++i) {
            index.PlacesOf[index.PagePaths[i]].Page = Place(i);
            index.FirstPlace.push_back(Place(i));
        }
        if (address) index.Address = ParseSiteAddress(address);
        return index;
    }

    std::string Relative(const std::string& path) const {
        return path.starts_with(m_site.Root()) ? path.substr(m_site.Root().size()) : path;
    }

    test::TempSite m_site;
    std::vector<std::string> m_files;
    std::vector<PageEntry> m_pages;
};

TEST_F(Resolver, EntriesComeToTheirFiles) {
    struct Row {
        const char* name;
        Hosting hosting;
        const char* address;  // the site's public address, or none
        size_t page;          // 0: index.html, 1: docs/a.html
        const char* entry;
        bool is_link;
        const char* target;  // from the site's folder; "" for none
        bool found;
    };
    const Row rows[] = {
        {"RelativeResource", Hosting::Files, nullptr, 1, "../img/x.png", false, "img/x.png", true},
        {"MissingResource", Hosting::Files, nullptr, 1, "nope.png", false, "docs/nope.png", false},
        {"LinkToAFolderLeadsToItsIndex", Hosting::Files, nullptr, 0, "docs/", true, "docs/index.html", true},
        {"ResourceNeverLeadsToAnIndex", Hosting::Files, nullptr, 0, "docs/", false, "docs/", false},
        {"FolderWithoutIndex", Hosting::Files, nullptr, 0, "empty", true, "empty", false},
        {"FromTheRoot", Hosting::Files, nullptr, 1, "/about.html", true, "about.html", true},
        {"QueryAndAnchorNoPartOfTheFile", Hosting::Files, nullptr, 0, "docs/a.html?x=1#top", true, "docs/a.html", true},
        {"EscapesDecoded", Hosting::Files, nullptr, 0, "docs/%61.html", true, "docs/a.html", true},
        {"OwnPageByItsAnchor", Hosting::Files, nullptr, 1, "#top", true, "docs/a.html", true},
        {"NoExtensionOnAFolderOfFiles", Hosting::Files, nullptr, 0, "about", true, "about", false},
        {"NoExtensionServedAsHtml", Hosting::GithubPages, nullptr, 0, "about", true, "about.html", true},
        {"NoExtensionServedByNetlify", Hosting::Netlify, nullptr, 1, "../about", true, "about.html", true},
        {"NoExtensionNotOnAPlainServer", Hosting::Server, nullptr, 0, "about", true, "about", false},
        {"OwnAddressIsLocal", Hosting::Files, "https://example.org/site/", 0, "https://example.org/site/docs/a.html",
         true, "docs/a.html", true},
        {"RootRelativeBelowTheAddressPath", Hosting::Files, "https://example.org/site/", 1, "/site/about.html", true,
         "about.html", true},
        {"RootRelativeOutsideTheAddressPath", Hosting::Files, "https://example.org/site/", 1, "/about.html", true, "",
         false},
        {"AnotherHostIsNoFile", Hosting::Files, "https://example.org/site/", 0, "https://other.org/site/a.html", true,
         "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SiteIndex index = Index(row.hosting, row.address);
        TargetResolver resolver(index);
        // Twice: the second answer comes from the kept answers of the folder.
        for (int round = 0; round < 2; ++round) {
            resolver.StartPage(row.page);
            const Target t = resolver.Resolve(row.entry, row.is_link);
            EXPECT_EQ(t.FileFound, row.found);
            EXPECT_EQ(Relative(resolver.TargetPath(row.entry, row.page, row.is_link)), row.target);
            if (row.found && row.entry[0] != '#') EXPECT_NE(t.File, kNone);  // a page's own anchors name no file
        }
    }
}

}  // namespace
}  // namespace lm::integrity
