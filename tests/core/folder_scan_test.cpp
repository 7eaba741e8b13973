/*
 * Tests walking a site folder. ScanFolder appends page entries with captions relative to a root
 * text, and it appends full paths of all files. ScanSite wraps this into a ScannedSite whose pages
 * are sorted by caption. IsPageFileName decides by extension what counts as a page. Page-list
 * helpers sort captions and keep each page's extracted links in its entry. Folders reached through
 * symlinks are visited once, under their real path, and links leading out of the site are not
 * descended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "analysis/folder_scan.h"
#include "analysis/line_text.h"
#include "analysis/markup.h"
#include "analysis/page_list.h"
#include "analysis/scanned_site.h"
#include "checks/check_options.h"
#include "checks/integrity.h"
#include "settings/settings.h"
#include "support/temp_site.h"

namespace lm {
namespace {

// Sorting makes the comparison independent of directory listing order.
std::vector<std::string> Captions(const std::vector<PageEntry>& pages) {
    std::vector<std::string> out;
    for (const auto& p : pages) out.push_back(p.Caption);
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the vector by value, so a braced list can be sorted in place and returned.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class FolderScan : public ::testing::Test {
protected:
    // Seven files in four folders: five of them are pages, while style.css and img/a.gif are not.
    // The folder old.htm must not be taken for a page.
    void SetUp() override {
        site.Write("index.htm", "");
        site.Write(".hidden.html", "");
        site.Write("style.css", "");
        site.Write("old.htm/inner.html", "");  // a folder named like a page
        site.Write("img/a.gif", "");
        site.Write("sub/deep/страница.HTML", "");
        site.Write("sub/\xFF\xFE.htm", "");  // not valid UTF-8
    }
    test::TempSite site;
    std::vector<PageEntry> pages;
    std::vector<std::string> files;
};

// The site as the front ends hold it: the pages in the order of the page
// list's first column (not the file system's), every file, and the folder.
TEST_F(FolderScan, ScannedSiteListsPagesInCaptionOrder) {
    // Expected order: "." sorts before letters, "a.htm" before "B.htm" because case is ignored,
    // and the non-UTF-8 name comes after "sub/deep/" because its first byte is above ASCII.
    site.Write("B.htm", "");
    site.Write("a.htm", "");
    const ScannedSite scanned = ScanSite(site.Root(), true);
    EXPECT_EQ(scanned.FolderText, site.Root());
    std::vector<std::string> captions;
    for (const PageEntry& page : scanned.Pages) captions.push_back(page.Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{".hidden.html", "a.htm", "B.htm", "index.htm", "old.htm/inner.html",
                                                  "sub/deep/страница.HTML", "sub/\xFF\xFE.htm"}));
    // The fixture's seven files plus B.htm and a.htm make 9.
    EXPECT_EQ(scanned.AllFiles.size(), 9u);
    EXPECT_TRUE(scanned.Unreadable.empty());
}

// The cases show that "htm" somewhere after a dot makes a page, as in shtml, htm.bak and htmx. Asp
// and wml count only as the final extension, so aspx, wmls and asp.txt are not pages. Case is
// ignored, including for Cyrillic names.
TEST_F(FolderScan, IsPageFileNameMasks) {
    const std::pair<const char*, bool> cases[] = {
        {"index.htm", true},  {"INDEX.HTM", true},   {"Index.HTML", true}, {"news.shtml", true},
        {"a.xhtml", true},    {"page.htm.bak", true}, {"wap.WML", true},   {"default.ASP", true},
        {".htm", true},       {"a.b.htmx", true},    {"page.aspx", false}, {"htm", false},
        {"htmfile", false},   {"page.txt", false},   {"a.wmls", false},    {"страница.HTM", true},
        {"ПРИВЕТ.ASP", true}, {"x.asp.txt", false},  {"\xFF.htm", true},
    };
    for (const auto& [name, page] : cases) EXPECT_EQ(IsPageFileName(name), page) << name;
}

// The value -1 stands for no entry and fails both tests. Bit 16 marks a folder, while 0 or 32
// alone is a file.
TEST_F(FolderScan, FileAttrFolderBitAndNoEntry) {
    EXPECT_TRUE(IsFileAttr(0));
    EXPECT_TRUE(IsFileAttr(32));
    EXPECT_FALSE(IsFileAttr(16));
    EXPECT_FALSE(IsFileAttr(-1));
    EXPECT_TRUE(IsDirAttr(16 | 32));
    EXPECT_FALSE(IsDirAttr(-1));
    EXPECT_FALSE(IsDirAttr(0));
}

TEST_F(FolderScan, RecursiveFindsEveryFileAndPage) {
    int entries = 0;
    // The callback fires once per directory entry visited.
    ScanFolder(site.Root(), true, site.Root(), pages, files, [&] { ++entries; });
    EXPECT_EQ(Captions(pages), Sorted({".hidden.html", "index.htm", "old.htm/inner.html", "sub/deep/страница.HTML",
                                       "sub/\xFF\xFE.htm"}));
    EXPECT_EQ(Sorted(files), Sorted({site.Path(".hidden.html"), site.Path("index.htm"), site.Path("style.css"),
                                     site.Path("old.htm/inner.html"), site.Path("img/a.gif"),
                                     site.Path("sub/deep/страница.HTML"), site.Path("sub/\xFF\xFE.htm")}));
    // The seven files plus the folders old.htm, img, sub and sub/deep make 11.
    EXPECT_EQ(entries, 11);  // every directory entry, folders included
    for (const auto& p : pages) {
        // Scanning neither measures sizes nor reads links; both are left for later steps such as
        // GetPageLinks.
        EXPECT_EQ(p.Size, kSizeNotMeasured);
        EXPECT_FALSE(p.CachedLinks.has_value());
    }
}

TEST_F(FolderScan, NonRecursiveIgnoresFolders) {
    // Only the three top-level files: folders are neither descended nor listed.
    ScanFolder(site.Root(), false, site.Root(), pages, files);
    EXPECT_EQ(Captions(pages), Sorted({".hidden.html", "index.htm"}));
    EXPECT_EQ(files.size(), 3u);
}

// The captions are the path after the root text. With the trailing "/" dropped from the root, each
// caption keeps its leading "/".
TEST_F(FolderScan, FolderTextWithoutDelimiterGivesCaptionsWithOne) {
    std::string folder = site.Root();
    folder.pop_back();
    ScanFolder(folder, false, folder, pages, files);
    EXPECT_EQ(Captions(pages), Sorted({"/.hidden.html", "/index.htm"}));
    EXPECT_EQ(Sorted(files), Sorted({site.Path(".hidden.html"), site.Path("index.htm"), site.Path("style.css")}));
}

// A backslash is an ordinary byte in these names, so "x\" is a folder name and the captions keep
// it.
TEST_F(FolderScan, BackslashEndsAFolderNameNotAPath) {
    test::TempSite site;
    site.Write("x\\/in.htm", "");
    site.Write("x\\/sub\\/deep.htm", "");
    std::vector<PageEntry> pages;
    std::vector<std::string> files;
    ScanFolder(site.Root(), true, site.Root(), pages, files);
    EXPECT_EQ(Captions(pages), Sorted({"x\\/in.htm", "x\\/sub\\/deep.htm"}));
    // A site folder text ending with "\" keeps its text; captions start with "/".
    const std::string folder_text = site.Path("x\\");
    pages.clear();
    files.clear();
    ScanFolder(folder_text, false, folder_text, pages, files);
    EXPECT_EQ(Captions(pages), std::vector<std::string>{"/in.htm"});
    EXPECT_EQ(files, std::vector<std::string>{site.Path("x\\/in.htm")});
}

// A second scan appends duplicates, so the caller must clear the vectors between scans. The
// captions are taken relative to the site root even though only img is scanned.
TEST_F(FolderScan, AppendsWithoutClearing) {
    ScanFolder(site.Root() + "img", true, site.Root(), pages, files);
    ScanFolder(site.Root() + "img", true, site.Root(), pages, files);
    EXPECT_EQ(files, (std::vector<std::string>{site.Path("img/a.gif"), site.Path("img/a.gif")}));
}

// A missing folder and an empty one both add nothing and raise no error.
TEST_F(FolderScan, MissingOrEmptyFolderGivesNothing) {
    test::TempSite site;
    std::vector<PageEntry> pages;
    std::vector<std::string> files;
    ScanFolder(site.Path("missing/"), true, site.Path("missing/"), pages, files);
    ScanFolder(site.MakeDir("empty/"), true, site.Path("empty/"), pages, files);
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(files.empty());
}

// The scan goes by real folders, so the chain of 18 levels is read once per level instead of once
// per path, which would be 2^18 times.
TEST_F(FolderScan, EveryFolderOnceWhateverLinksLeadToIt) {
    test::TempSite outside;
    outside.Write("doc/x.htm", "");
    outside.Write("doc/style.css", "");
    struct Case {
        const char* name;
        std::function<void(test::TempSite&)> make;
        std::vector<std::string> pages;  // captions, sorted
        size_t files;
    };
    // Folders reached by two links each, 18 levels deep: 2^18 paths, 18 folders.
    const auto chain = [](test::TempSite& site) {
        for (int i = 0; i < 18; ++i) {
            const std::string level = "l" + std::to_string(i);
            site.Write(level + "/p.htm", "<p>x");
            // The last level has no deeper level to link to.
            if (i == 17) continue;
            site.Symlink("../l" + std::to_string(i + 1), level + "/a");
            site.Symlink("../l" + std::to_string(i + 1), level + "/b");
        }
    };
    std::vector<std::string> chain_pages;
    for (int i = 0; i < 18; ++i) chain_pages.push_back("l" + std::to_string(i) + "/p.htm");
    // The links to the folder itself, to the site root and to the parent add nothing. The page
    // under a link to b is captioned b/x.htm. The links to the folder outside and to "/" are not
    // followed.
    const Case cases[] = {
        {"two links per level", chain, Sorted(chain_pages), 18},
        {"loops back", [](test::TempSite& site) {
             site.Write("a/page.htm", "");
             site.Symlink(site.Path("a"), "a/loop");
             site.Symlink(site.Root(), "a/top");
             site.Symlink("..", "a/up");
         }, {"a/page.htm"}, 1},
        {"a folder under its own path, not the link's", [](test::TempSite& site) {
             site.Write("b/x.htm", "");
             site.Symlink(site.Path("b"), "a-link");  // met before b in many listings
         }, {"b/x.htm"}, 1},
        {"a folder outside the site", [&](test::TempSite& site) {
             site.Write("index.htm", "");
             site.Symlink(outside.Path("doc"), "doc");
             site.Symlink("/", "root");
         }, {"index.htm"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempSite site;
        c.make(site);
        std::vector<PageEntry> pages;
        std::vector<std::string> files;
        ScanFolder(site.Root(), true, site.Root(), pages, files);
        EXPECT_EQ(Captions(pages), c.pages);
        EXPECT_EQ(files.size(), c.files);
    }
}

// Because doc points outside the site, its unused.htm is not listed as unreferenced. The
// stylesheet behind the link still counts as existing, so only doc/gone.htm is reported as broken.
TEST_F(FolderScan, LinkOutOfTheSiteIsNotScannedButItsFilesAreFound) {
    test::TempSite outside, site;
    outside.Write("doc/style.css", "");
    outside.Write("doc/unused.htm", "");
    site.Write("index.htm", "<link rel=stylesheet href=\"doc/style.css\"><a href=\"doc/gone.htm\">");
    site.Symlink(outside.Path("doc"), "doc");
    ScannedSite scanned = ScanSite(site.Root(), true);
    // The settings come from a file that does not exist.
    const Report report = CheckIntegrity(scanned, OptionsOf(TSettings(site.Path("none.ini"))));
    EXPECT_EQ(TextLines(report), (std::vector<std::string>{"Недействительные ссылки страницы " + site.Path("index.htm"),
                                                      "- doc/gone.htm", "", "Файлы, на которые нет ссылок вообще",
                                                      "+ " + site.Path("index.htm")}));
}

// Captions are compared as lower-cased bytes. The result is the difference of the first differing
// bytes, or else of the lengths: "a" against "abc" gives 1 - 3 = -2, and "b" against "a" gives 98
// - 97 = 1.
TEST(PageList, PageOrderLowerCasedBytes) {
    EXPECT_EQ(ComparePageCaptions("Index.htm", "index.HTM"), 0);  // equal once lower-cased
    EXPECT_LT(ComparePageCaptions("a.htm", "b.htm"), 0);
    EXPECT_LT(ComparePageCaptions("a", "a.htm"), 0);               // a prefix sorts first
    EXPECT_EQ(ComparePageCaptions("a", "abc"), -2);                // difference of the lengths
    EXPECT_EQ(ComparePageCaptions("b", "a"), 1);                   // difference of the bytes
    EXPECT_LT(ComparePageCaptions("1.htm", "Z.htm"), 0);           // digits, then Latin, then Cyrillic
    EXPECT_LT(ComparePageCaptions("Z.htm", "Я.htm"), 0);

    std::vector<PageEntry> pages;
    for (const char* c : {"b.htm", "Я.htm", "A.htm", "a.htm", "1.htm"})
        pages.push_back(PageEntry{c, kSizeNotMeasured, {}});
    // "A.htm" and "a.htm" compare equal, and here they keep the order they were pushed in.
    SortPagesByCaption(pages);
    std::vector<std::string> got;
    for (const auto& p : pages) got.push_back(p.Caption);
    EXPECT_EQ(got, (std::vector<std::string>{"1.htm", "A.htm", "a.htm", "b.htm", "Я.htm"}));
    // The second argument reverses the order, so the Cyrillic caption comes first.
    SortPagesByCaption(pages, true);
    EXPECT_EQ(pages.front().Caption, "Я.htm");
}

// The first call reads the file and keeps the record in the entry. Entries end with CR LF.
TEST(PageList, GetPageLinksExtractsOnceAndKeepsTheResult) {
    test::TempSite site;
    site.Write("p.htm", "<a href=x.htm>");
    PageEntry entry{"p.htm", kSizeNotMeasured, {}};
    EXPECT_EQ(GetPageLinks(entry, site.Root()).Links, "x.htm\r\n");
    site.Write("p.htm", "<a href=changed.htm>");
    // The file now names changed.htm, but the kept record is returned unread.
    EXPECT_EQ(GetPageLinks(entry, site.Root()).Links, "x.htm\r\n");
}

// The kept record is read again only when the limit on the page's size now
// decides otherwise, in both readings; the record says the page's size.
TEST(PageList, GetPageLinksReadAgainWhenTheSizeLimitDecidesOtherwise) {
    // The size limit is compared with the 15-byte page. A limit of 14 marks the page too large
    // with no links. Limits of 15 and 100 both allow it, so the record is kept. Going back to 14
    // rejects it again, and 10 changes nothing more. FileSize stays 15 throughout.
    test::TempSite site;
    site.Write("p.htm", "<a href=x.htm>\n");  // 15 bytes
    // Both readings must behave the same way.
    for (const PageReading reading : {PageReading::Lines, PageReading::Html5}) {
        PageEntry entry{"p.htm", kSizeNotMeasured, {}};
        const struct {
            std::uint64_t Limit;
            std::uint64_t TooLargeSize;
            const char* Links;
        } steps[] = {{14, 15, ""}, {15, 0, "x.htm\r\n"}, {100, 0, "x.htm\r\n"}, {14, 15, ""}, {10, 15, ""}};
        for (const auto& step : steps) {
            SCOPED_TRACE(step.Limit);
            const TPageLinks& links = GetPageLinks(entry, site.Root(), reading, step.Limit);
            EXPECT_EQ(links.TooLargeSize, step.TooLargeSize);
            EXPECT_EQ(links.FileSize, 15u);
            EXPECT_EQ(links.Links, step.Links);
            EXPECT_EQ(links.ReadError, "");
        }
    }
}

TEST(LineText, ForEachEntrySplitsAsSplitLineViews) {
    // CR LF, a lone CR and a lone LF each end an entry; an empty line is an empty entry.
    const char* texts[] = {"", "a", "a\r\n", "a\r\nb\r\n", "a\rb\nc", "a\r\r\nb", "\r\n\r\n", "\n\r", "a\r\n\nb"};
    // For example, "a\r\r\nb" gives "a", an empty entry and "b": a lone CR, then a CR LF.
    for (const std::string_view text : texts) {
        std::vector<std::string_view> got;
        ForEachEntry(text, [&](std::string_view e) { got.push_back(e); });
        EXPECT_EQ(got, SplitLineViews(text)) << text;
    }
}

}  // namespace
}  // namespace lm
