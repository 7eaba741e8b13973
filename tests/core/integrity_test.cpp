/*
 * Tests of the site integrity check. Each case writes a small site into the fixture's temporary
 * folder, scans it, runs CheckIntegrity and compares the report twice: once as text lines and once
 * as Finding values. The Integrity fixture holds one settings object, and each test changes its
 * fields before calling Check, so one site can be checked several times under different settings.
 * CheckRecords skips page reading by planting link records on the scanned pages, which lets the
 * HTML5 tests state exactly what a page contains. Describe turns findings into short strings with
 * paths relative to the site, so expectations never name the temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <map>

#include "analysis/folder_scan.h"
#include "analysis/page_list.h"
#include "analysis/link_resolve.h"
#include "checks/integrity.h"
#include "settings/comma_text.h"
#include "settings/settings.h"
#include "support/checked_site.h"
#include "support/page_record.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;

// Findings as "kind page:line entry -> target", paths relative to the site.
Lines Describe(const FindingList& findings) {
    Lines out;
    for (size_t i = 0; i < findings.size(); ++i) {
        const Finding f = findings[i];
        const auto relative = [](std::string_view path) {
            // Cuts everything up to and including the slash after the "linkmeter-test-" folder, so
            // ".../linkmeter-test-X/sub/p.htm" becomes "sub/p.htm". A path without that name, such
            // as a link as written, stays whole.
            const size_t slash = path.rfind("linkmeter-test-");
            return std::string(slash == std::string::npos ? path : path.substr(path.find('/', slash) + 1));
        };
        // Only an unreferenced file carries a full path in Entry; every other kind keeps the entry
        // as the page wrote it. An empty Target prints as "-> " with nothing after it.
        out.push_back(std::string(FindingKindName(f.Kind)) + " " + relative(f.Page) + ":" + std::to_string(f.Line) + " " +
                      (f.Kind == FindingKind::UnreferencedFile ? relative(f.Entry) : std::string(f.Entry)) + " -> " +
                      relative(f.Target));
    }
    return out;
}

using test::kLinks;
using test::kResources;
using test::kUnusedFiles;
// Russian report headings, each followed by a page or sheet path where it has one: the unused
// anchors of a page, the all-clear line, and the nonexistent resources of a style sheet.
const std::string kAnchors = "Неиспользуемые якори страницы ";
const std::string kAllClear = "Проверка целостности нарушений не выявила.";
const std::string kSheet = "Несуществующие ресурсы файла стилей ";

class Integrity : public test::CheckedSite {
protected:
    // Defaults for every test: sections sorted, unused anchors hidden, unreferenced files listed.
    // A test that needs otherwise sets the field before checking.
    Integrity() {
        settings.AlphaOrder = true;
        settings.ShowUnusedAnchors = false;
        settings.ShowUnusedFiles = true;
    }

    // Rescans before each check so that files written since the last check are seen. The optional
    // step is passed through as the progress callback.
    Report Check(const std::function<void()>& step = {}) {
        Scan();
        return CheckIntegrity(scanned, Options(), step);
    }

    // Scans and checks the site with the records given by page caption, as a
    // reading would have left them on the pages; other pages have none of
    // their own. The reading is the records' own.
    Report CheckRecords(const std::map<std::string, TPageLinks>& records,
                                 PageReading reading = PageReading::Html5) {
        Scan();
        // Every page gets a record, empty when the map has none for its caption, so nothing read
        // from the files themselves survives.
        for (PageEntry& page : pages) {
            const auto it = records.find(page.Caption);
            page.CachedLinks = it != records.end() ? it->second : TPageLinks();
            // The reading is set even on empty records, so that all pages agree with the setting
            // below.
            page.CachedLinks->Reading = reading;
        }
        // The setting follows the records' reading, so the check treats them as it would after a
        // real reading of that kind.
        settings.Html5Reading = reading == PageReading::Html5;
        return CheckIntegrity(scanned, Options());
    }
};

// One site that touches every section: wrong-case names, other URL schemes, anchors in another
// file, folder links and unreferenced files. Sections stay in each page's own order here.
TEST_F(Integrity, ReportSectionsPagesAndUnusedFilesInOrder) {
    site.Write("a.htm",
               "<html><body background=\"bg.gif\">\n"
               "<img src=\"missing.gif\"><img src=\"Logo.GIF\">\n"
               "<script src=\"http://cdn.example.com/lib.js\"></script>\n"
               "<a name=\"top\"></a><a name=\"unused\"></a><a name=\"Mailto:me\"></a><a name=\"sec:intro\"></a>\n"
               "<form name=\"f1\" action=\"b.htm\"></form>\n"
               "<a href=\"#top\">up</a>\n"
               "<a href=\"b.htm#sec\">1</a> <a href=\"b.htm#nosuch\">2</a> <a href=\"b.htm\">3</a>\n"
               "<a href=\"notes.txt#top\">notes</a>\n"
               "<a href=\"docs/\">docs</a>\n"
               "<a href=\"javascript:void(0)\">js</a>\n"
               "<a href=\"http://example.com/\">x</a> <a href=\"HTTPS://example.com/\">x</a>\n"
               "<a href=\"ftp://example.com/f\">x</a> <a href=\"mailto:me@example.com\">x</a>\n"
               "<a href=\" http://example.com/\">x</a> <a href=\"Mailto:me@example.com\">x</a>\n"
               "<a href=\"\">self</a> <a href=\"tel:+7000\">t</a> <a href=\"file:///x.htm\">f</a> <img src=\"data:,x\">\n"
               "<a href=\"nope.htm\">x</a>\n");
    site.Write("b.htm",
               "<a name=\"sec\"></a><a name=\"lonely\"></a>\n"
               "<img src=\"missing2.gif\">\n"
               "<a href=\"a.htm\">a</a>\n");
    site.Write("bg.gif", "g");
    site.Write("logo.gif", "g");
    site.Write("notes.txt", "n");
    site.Write("docs/readme.txt", "r");
    site.Write("orphan.dat", "o");
    settings.AlphaOrder = false;
    settings.ShowUnusedAnchors = true;

    const Report report = Check();

    const Lines expected = {
        kResources + R("a.htm"),
        "- missing.gif",
        "- Logo.GIF",
        "",
        kLinks + R("a.htm"),
        "- b.htm#nosuch",
        "- notes.txt#top",  // notes.txt exists but is no listed page
        "- docs/",
        "- file:///x.htm",  // other schemes, javascript: and tel: among them, are never checked
        "- nope.htm",
        "",
        kAnchors + R("a.htm"),
        "+ unused",  // top is used by "#top"; f1 is a form; an address is never an unused anchor
        "+ sec:intro",  // but a name with a colon in it is no address
        "",
        kResources + R("b.htm"),
        "- missing2.gif",
        "",
        kAnchors + R("b.htm"),
        "+ lonely",
        "",
        kUnusedFiles,
        "+ " + R("docs/readme.txt"),
        "+ " + R("logo.gif"),  // a link to Logo.GIF does not refer to it
        "+ " + R("orphan.dat"),
    };
    // The text report lists sections page by page with a blank line between them, and unreferenced
    // files come last.
    EXPECT_EQ(TextLines(report), expected);

    // The same findings as values: the page line of each entry, and where a
    // link to an existing file names an anchor that file lacks.
    const Lines expected_findings = {
        "missing-resource a.htm:2 missing.gif -> missing.gif",
        "missing-resource a.htm:2 Logo.GIF -> Logo.GIF",
        "broken-anchor a.htm:7 b.htm#nosuch -> b.htm",
        "broken-anchor a.htm:8 notes.txt#top -> notes.txt",
        "broken-link a.htm:9 docs/ -> docs/",
        "broken-link a.htm:14 file:///x.htm -> file:/x.htm",
        "broken-link a.htm:15 nope.htm -> nope.htm",
        "unused-anchor a.htm:4 unused -> ",
        "unused-anchor a.htm:4 sec:intro -> ",
        "missing-resource b.htm:2 missing2.gif -> missing2.gif",
        "unused-anchor b.htm:1 lonely -> ",
        "unreferenced-file docs/readme.txt:0 docs/readme.txt -> ",
        "unreferenced-file logo.gif:0 logo.gif -> ",
        "unreferenced-file orphan.dat:0 orphan.dat -> ",
    };
    EXPECT_EQ(Describe(report.Findings), expected_findings);
}

TEST_F(Integrity, FindingsFollowTheAlphabeticalOrderOfTheLines) {
    site.Write("a.htm", "<a href=\"z.htm\">\n\n<a href=\"b.htm#x\"><a href=\"m.htm\">\n<a href=\"b.htm\"><img src=\"q.gif\">\n");
    site.Write("b.htm", "<a href=\"#self\"><a href=\"a.htm\">\n");
    const Report report = Check();
    EXPECT_EQ(TextLines(report), (Lines{kResources + R("a.htm"), "- q.gif", "", kLinks + R("a.htm"), "- b.htm#x", "- m.htm",
                                   "- z.htm", "", kLinks + R("b.htm"), "- #self"}));
    // With AlphaOrder on, findings follow the sorted lines (b.htm#x, then m.htm, then z.htm), not
    // their page lines.
    EXPECT_EQ(Describe(report.Findings), (Lines{
                                             "missing-resource a.htm:4 q.gif -> q.gif",
                                             "broken-anchor a.htm:3 b.htm#x -> b.htm",
                                             "broken-link a.htm:3 m.htm -> m.htm",
                                             "broken-link a.htm:1 z.htm -> z.htm",  // the empty line 2 counts
                                             "broken-anchor b.htm:1 #self -> b.htm",
                                         }));
}

TEST_F(Integrity, AllClearLine) {
    // index.htm is linked from b.htm and pic.gif is used, so nothing is unreferenced. The unused
    // anchor "spare" stays silent because the fixture hides unused anchors.
    site.Write("index.htm", "<a name=\"spare\"></a><a href=\"b.htm\">b</a><img src=\"pic.gif\">\n");
    site.Write("b.htm", "<a href=\"index.htm\">home</a>\n");
    site.Write("pic.gif", "g");
    EXPECT_EQ(TextLines(Check()), Lines{kAllClear});

    // A file nobody refers to is not looked for unless asked.
    site.Write("orphan.dat", "o");
    // The ShowUnusedFiles switch alone decides whether orphan.dat appears.
    settings.ShowUnusedFiles = false;
    EXPECT_EQ(TextLines(Check()), Lines{kAllClear});
    settings.ShowUnusedFiles = true;
    EXPECT_EQ(TextLines(Check()), (Lines{kUnusedFiles, "+ " + R("orphan.dat")}));
}

TEST_F(Integrity, AlphaOrderSortsEachSectionCaseSensitively) {
    // Byte order would put "Б" before "а" and "ж" before "ё"; the collation
    // keeps both cases of a letter and puts ё right after е. Each list stays
    // within one script, whose place among the others is the locale's choice.
    site.Write("стр.htm",
               "<img src=\"img/в.gif\"><img src=\"img/ж.gif\"><img src=\"img/Б.gif\">\n"
               "<img src=\"img/а.gif\"><img src=\"img/ё.gif\"><img src=\"img/б.gif\">\n"
               "<a href=\"z.htm\">z</a><a href=\"b.htm\">b</a><a href=\"a.htm\">a</a>\n"
               "<a name=\"b2\"></a><a name=\"a1\"></a>\n");
    site.Write("ж.txt", "");
    site.Write("Б.txt", "");
    site.Write("ё.txt", "");
    site.Write("а.txt", "");
    settings.ShowUnusedAnchors = true;
    // The page itself is listed among the unreferenced files, since nothing links to стр.htm.
    const std::string page = R("стр.htm");
    const Lines unused_files = {
        kUnusedFiles, "+ " + R("а.txt"), "+ " + R("Б.txt"), "+ " + R("ё.txt"), "+ " + R("ж.txt"), "+ " + page,
    };

    // Sorted, the Cyrillic images run а, б, Б, в, ё, ж, while the links and anchors sort as Latin
    // text.
    settings.AlphaOrder = true;
    Lines expected = {
        kResources + page, "- img/а.gif", "- img/б.gif", "- img/Б.gif", "- img/в.gif", "- img/ё.gif", "- img/ж.gif",
        "",
        kLinks + page,     "- a.htm",     "- b.htm",     "- z.htm",
        "",
        kAnchors + page,   "+ a1",        "+ b2",
        "",
    };
    expected.insert(expected.end(), unused_files.begin(), unused_files.end());
    EXPECT_EQ(TextLines(Check()), expected);

    // Unsorted, each page section keeps the order in which its entries appear on the page.
    settings.AlphaOrder = false;
    expected = {
        kResources + page, "- img/в.gif", "- img/ж.gif", "- img/Б.gif", "- img/а.gif", "- img/ё.gif", "- img/б.gif",
        "",
        kLinks + page,     "- z.htm",     "- b.htm",     "- a.htm",
        "",
        kAnchors + page,   "+ b2",        "+ a1",
        "",
    };
    // The unreferenced files are sorted whatever the setting.
    expected.insert(expected.end(), unused_files.begin(), unused_files.end());
    EXPECT_EQ(TextLines(Check()), expected);
}

TEST_F(Integrity, RootRelativeLinksCountFromTheSiteFolder) {
    site.Write("b.htm", "<a name=\"sec\"></a>\n");
    site.Write("img/a.gif", "g");
    // "/img/a.gif" counts from the site folder and is found. "img/a.gif" counts from sub/ and is
    // reported.
    site.Write("sub/p.htm",
               "<img src=\"/img/a.gif\"><img src=\"img/a.gif\">\n"
               "<a href=\"/b.htm#sec\">b</a>\n");
    settings.ShowUnusedAnchors = true;
    // b.htm is checked before sub/p.htm: its anchor counts as used only because
    // the first pass has recorded every page's references.
    const Lines expected = {
        kResources + R("sub/p.htm"), "- img/a.gif", "", kUnusedFiles, "+ " + R("sub/p.htm"),
    };
    // sub/p.htm itself is unreferenced, since no page links to it.
    EXPECT_EQ(TextLines(Check()), expected);
}

TEST_F(Integrity, LinksToItselfDoNotMakeAPageReferenced) {
    site.Write("index.htm", "<a name=\"x\"></a><a href=\"index.htm#x\">x</a><a href=\"other.htm\">o</a>\n");
    site.Write("other.htm", "<a href=\"./other.htm\">o</a><a href=\"self.htm\">s</a>\n");
    site.Write("self.htm", "<a name=\"s\"></a><a href=\"#s\">s</a><a href=\"self.htm\">s</a><a href=\"sub/../self.htm\">s</a>\n");
    // other.htm's link strikes self.htm; nothing but index.htm itself refers to index.htm.
    EXPECT_EQ(TextLines(Check()), (Lines{kUnusedFiles, "+ " + R("index.htm")}));

    // Without other.htm's link to self.htm, self.htm's own links, "sub/../self.htm" among them,
    // leave it unreferenced too.
    site.Write("other.htm", "<a href=\"./other.htm\">o</a>\n");
    EXPECT_EQ(TextLines(Check()), (Lines{kUnusedFiles, "+ " + R("index.htm"), "+ " + R("self.htm")}));
}

// Upper-cases only the bytes a to z by subtracting 32 ('a' is 97, 'A' is 65). Every other byte,
// such as those of a non-ASCII path, stays as it is.
std::string AsciiUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

TEST_F(Integrity, ExclusionFoldersCoverOnlyTheFilesDirectlyInside) {
    site.Write("index.htm", "<a href=\"index.htm\">home</a>\n");
    site.Write("images/a.gif", "g");
    site.Write("images/old/b.gif", "g");
    site.Write("fonts/f.ttf", "f");
    // The letter case of A to Z does not matter; a folder written without its
    // delimiter names no folder part.
    settings.ExclusionFolders = ListToCommaText({AsciiUpper(R("images/")), R("fonts")});
    // "images/" written in capitals still excludes images/a.gif, but not images/old/b.gif one
    // folder deeper. "fonts" without a slash excludes nothing. index.htm links only to itself, so
    // it is listed too.
    const Lines expected = {
        kUnusedFiles, "+ " + R("fonts/f.ttf"), "+ " + R("images/old/b.gif"), "+ " + R("index.htm"),
    };
    EXPECT_EQ(TextLines(Check()), expected);
}

TEST_F(Integrity, EveryRunStartsFromTheWholeFileList) {
    site.Write("index.htm", "<img src=\"a.gif\">\n");
    site.Write("a.gif", "g");
    site.Write("extra/b.gif", "g");
    settings.ExclusionFolders = ListToCommaText({R("extra/")});
    Scan();
    // A copy of the scanned file list taken before the run, to show that the check leaves the list
    // untouched.
    const std::vector<std::string> files_before = all_files;
    const Report first = CheckIntegrity(scanned, Options());
    // index.htm refers only to a.gif, and nothing links to index.htm. extra/b.gif is hidden by the
    // exclusion.
    EXPECT_EQ(TextLines(first), (Lines{kUnusedFiles, "+ " + R("index.htm")}));
    EXPECT_EQ(all_files, files_before);

    // Without the exclusion a second run sees the excluded file again, and the
    // referenced one stays referenced.
    settings.ExclusionFolders.clear();
    const Report second = CheckIntegrity(scanned, Options());
    EXPECT_EQ(TextLines(second), (Lines{kUnusedFiles, "+ " + R("extra/b.gif"), "+ " + R("index.htm")}));
    settings.ExclusionFolders = ListToCommaText({R("extra/")});
    // Restoring the exclusion gives the first report again, so a run leaves no state behind in the
    // scanned site.
    EXPECT_EQ(TextLines(CheckIntegrity(scanned, Options())), TextLines(first));
}

TEST_F(Integrity, EachReferenceStrikesOneEqualEntry) {
    site.Write("a.htm", "<img src=\"pic.gif\">\n");
    site.Write("b.htm", "<img src=\"pic.gif\">\n");
    site.Write("pic.gif", "g");
    Scan();
    // Three equal entries for one file: the two references strike two of them, and the third is
    // reported.
    all_files = {R("pic.gif"), R("pic.gif"), R("pic.gif")};
    EXPECT_EQ(TextLines(CheckIntegrity(scanned, Options())), (Lines{kUnusedFiles, "+ " + R("pic.gif")}));
}

TEST_F(Integrity, QueryIsNoPartOfTheFileName) {
    site.Write("b.htm", "<a name=\"sec\"></a>\n");
    site.Write("a.js", "s");
    site.Write("inc.txt", "i");
    site.Write("p.htm",
               "<script src=\"a.js?v=2\"></script><script src=\"gone.js?v=1\"></script>\n"
               "<!--#include virtual=\"inc.txt?x=1\" -->\n"
               "<!--#include virtual=\"b.htm?x=1#sec\" -->\n"
               "<a href=\"b.htm\">b</a>\n");
    site.Write("q.htm", "<a href=\"p.htm\">p</a>\n");
    settings.ShowUnusedAnchors = true;
    // "a.js?v=2" finds a.js and "inc.txt?x=1" finds inc.txt, while the absent script is reported
    // with its query as written. "b.htm?x=1#sec" uses the anchor sec, so no anchor section
    // appears. Only q.htm, linked from nowhere, is unreferenced.
    const Lines expected = {
        kResources + R("p.htm"), "- gone.js?v=1", "", kUnusedFiles, "+ " + R("q.htm"),
    };
    EXPECT_EQ(TextLines(Check()), expected);
}

TEST_F(Integrity, PercentEscapesAreDecodedBeforeLookup) {
    // "%D0%BF%D1%80" decodes to the UTF-8 bytes of "пр" and finds пр.htm. "bad%zz" and "100%" hold
    // no valid escape, so they are looked up as written.
    site.Write("index.htm",
               "<a href=\"my%20page.htm#sec\">1</a>\n"
               "<a href=\"%D0%BF%D1%80.htm\">2</a>\n"
               "<a href=\"no%20such.htm\">3</a>\n"
               "<a href=\"bad%zz.htm\">4</a>\n"
               "<img src=\"100%.txt\">\n");
    site.Write("my page.htm", "<a name=\"sec\"></a><a href=\"index.htm\">home</a>\n");
    site.Write("пр.htm", "");
    site.Write("bad%zz.htm", "");
    site.Write("100%.txt", "");
    settings.ShowUnusedAnchors = true;
    // sec counts as used and every file as referenced; the report keeps the link as written.
    EXPECT_EQ(TextLines(Check()), (Lines{kLinks + R("index.htm"), "- no%20such.htm"}));
}

TEST_F(Integrity, FolderLinksLeadToTheFoldersIndexPage) {
    site.Write("index.htm",
               "<img src=\"news\">\n"
               "<a href=\"news/\">1</a><a href=\"news/#top\">2</a><a href=\"news/#nope\">3</a>\n"
               "<a href=\"docs/\">4</a><a href=\"up/\">5</a><a href=\"alt\">6</a>\n");
    // news/ holds both index.html and index.htm. The test expects news/ to lead to index.html,
    // which leaves news/index.htm unreferenced.
    site.Write("news/index.html", "<a name=\"top\"></a><a href=\"../\">home</a>\n");
    site.Write("news/index.htm", "");
    site.Write("alt/index.htm", "");
    // "up/" has only Index.html, so the link stays broken. "alt" without a slash finds
    // alt/index.htm.
    site.Write("up/Index.html", "");
    site.Write("docs/readme.txt", "r");
    settings.ShowUnusedAnchors = true;
    // "../" finds index.htm when the folder has no index.html; a resource never
    // follows a folder; Index.html is not index.html.
    const Lines expected = {
        kResources + R("index.htm"),
        "- news",
        "",
        kLinks + R("index.htm"),
        "- docs/",
        "- news/#nope",
        "- up/",
        "",
        kUnusedFiles,
        "+ " + R("docs/readme.txt"),
        "+ " + R("news/index.htm"),
        "+ " + R("up/Index.html"),
    };
    EXPECT_EQ(TextLines(Check()), expected);
}

TEST_F(Integrity, EveryWayOfNamingAnAnchorUsesIt) {
    // a.htm is checked first, yet every later page's references count; the
    // same entry is looked up as a resource and as a link on one page.
    site.Write("a.htm",
               "<a name=\"self\"></a><a name=\"root\"></a><a name=\"twice\"></a><a name=\"idle\"></a>\n"
               "<a href=\"#self\">1</a><img src=\"sub\"><a href=\"sub\">2</a>\n");
    site.Write("sub/index.html", "<a name=\"top\"></a><a name=\"idle\"></a><a href=\"/a.htm#root\">3</a>\n");
    site.Write("sub/p.htm", "<a href=\"../a.htm#twice\">4</a><a href=\"./#top\">5</a><a href=\"..\\a.htm#twice\">6</a>\n");
    site.Write("z.htm", "<a href=\"a.htm?x=1#twice\">7</a><a href=\"sub/p.htm#nope\">8</a>\n");
    settings.ShowUnusedAnchors = true;
    // "#self", "/a.htm#root", "../a.htm#twice", "..\\a.htm#twice" and "a.htm?x=1#twice" each use
    // an anchor, and "./#top" from sub/p.htm reaches sub/index.html's top. Only the two "idle"
    // anchors remain unused. "sub" as an image source is reported, though the same entry as a link
    // passes.
    const Lines expected = {
        kResources + R("a.htm"), "- sub", "",
        kAnchors + R("a.htm"), "+ idle", "",
        kAnchors + R("sub/index.html"), "+ idle", "",
        kLinks + R("z.htm"), "- sub/p.htm#nope", "",
        kUnusedFiles, "+ " + R("z.htm"),
    };
    EXPECT_EQ(TextLines(Check()), expected);
}

TEST_F(Integrity, ElementIdsAreFragmentTargetsButNotAnchors) {
    site.Write("a.htm",
               "<a href=\"b.htm#part\">1</a><a href=\"b.htm#missing\">2</a>\n"
               "<a href=\"#nowhere\">3</a><a href=\"#box\">4</a>\n"
               "<div id=\"box\"><p id=\"never\">x</p></div>\n");
    // "#box" and "b.htm#part" land on element ids rather than on named anchors.
    site.Write("b.htm", "<h2 id=\"part\">Part</h2><a href=\"a.htm\">a</a>\n");
    settings.ShowUnusedAnchors = true;
    // No link uses the id "never", and it is no unused anchor either.
    EXPECT_EQ(TextLines(Check()), (Lines{kLinks + R("a.htm"), "- #nowhere", "- b.htm#missing"}));
}

TEST_F(Integrity, ColonIsPartOfAName) {
    // The colon stays part of the file name and is not read as a URL scheme. Every file is
    // referenced and found, so the all-clear line results.
    site.Write("a:b.htm", "<img src=\"c.gif\"><a href=\"index.htm\">i</a>\n");
    site.Write("index.htm", "<a href=\"a:b.htm\">x</a>\n");
    site.Write("c.gif", "g");
    EXPECT_EQ(TextLines(Check()), Lines{kAllClear});
}

TEST_F(Integrity, ProgressStepsTwicePerPage) {
    site.Write("a.htm", "");
    std::vector<int> percents;
    long long k = 0;
    // One page gives two steps, so k runs from 1 to 2 of 2, giving 50% and then 100%.
    Check([&] { percents.push_back(ProgressPercent(++k, 2)); });
    EXPECT_EQ(percents, (std::vector<int>{50, 100}));

    site.Write("b.htm", "");
    site.Write("sub/c.htm", "");
    int steps = 0;
    Check([&] { ++steps; });
    // Three pages, two steps each.
    EXPECT_EQ(steps, 6);
}

TEST_F(Integrity, ProgressPercentHalvesGoToTheEvenNumber) {
    struct Row {
        long long k, total;
        int percent;
    };
    // Halves round to the even percent: 1/8 is 12.5 → 12, 3/8 is 37.5 → 38, 5/8 is 62.5 → 62, 7/8
    // is 87.5 → 88, 1/200 is 0.5 → 0, and 3/200 is 1.5 → 2. Other values round to nearest, so 2/3
    // is 66.7 → 67.
    const Row rows[] = {
        {1, 2, 50}, {2, 2, 100}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {7, 8, 88}, {1, 3, 33}, {2, 3, 67}, {1, 200, 0},
        {3, 200, 2}, {6, 6, 100},
    };
    for (const Row& r : rows) EXPECT_EQ(ProgressPercent(r.k, r.total), r.percent) << r.k << "/" << r.total;
}

TEST_F(Integrity, LinkFilePartQueryCutAndEscapesDecoded) {
    // The query is cut at the first literal "?" before escapes are decoded, so "%3F" becomes a "?"
    // inside the name. Only "%" followed by two hex digits decodes, in either letter case. In
    // "%%41" the first "%" is kept and "%41" becomes "A".
    const std::pair<std::string, std::string> rows[] = {
        {"a.js?v=2", "a.js"},
        {"my%20page.htm", "my page.htm"},
        {"%D0%bf%D1%80.htm", "пр.htm"},
        {"a%2", "a%2"},
        {"100%", "100%"},
        {"a%zz%4", "a%zz%4"},
        {"%%41", "%A"},
        {"a%3Fb.htm?c%20", "a?b.htm"},  // an escaped "?" is a character of the name
        {"", ""},
    };
    for (const auto& [part, file] : rows) EXPECT_EQ(LinkFilePart(part), file) << part;
}

TEST_F(Integrity, Html5FragmentMatchesAnAnchorAsWrittenOrDecoded) {
    struct Row {
        const char* anchor;
        const char* fragment;
        bool lines;  // whether the line reading finds it
        bool html5;
    };
    const Row rows[] = {
        {"add(int[])", "add(int%5B%5D)", false, true},
        {"Ёж", "%D0%81%D0%B6", false, true},
        {"a%2", "a%252", false, true},  // decoded once
        {"x%41", "x%41", true, true},   // as written, though it decodes to xA
        {"100%", "100%", true, true},   // a lone "%" stays
        {"top", "to%GG", false, false},
        {"Top", "%54OP", false, false},  // decoded, still compared exactly
    };
    site.Write("a.htm", "");
    site.Write("b.htm", "");
    // a's record links to b.htm with each row's fragment, and b's record declares each row's
    // anchor, both in row order.
    test::Html5Record a, b;
    for (const Row& r : rows) {
        a.Links.push_back(std::string("b.htm#") + r.fragment);
        b.Anchors.push_back(r.anchor);
    }
    settings.AlphaOrder = false;
    settings.ShowUnusedAnchors = true;
    settings.ShowUnusedFiles = false;
    // The line reading matches fragments only as written. The HTML5 reading also matches them once
    // decoded.
    for (const PageReading reading : {PageReading::Lines, PageReading::Html5}) {
        Lines links = {kLinks + R("a.htm")}, anchors = {"", kAnchors + R("b.htm")};
        for (const Row& r : rows) {
            // A row whose fragment finds its anchor under this reading adds nothing to either
            // section.
            if (reading == PageReading::Html5 ? r.html5 : r.lines) continue;
            links.push_back(std::string("- b.htm#") + r.fragment);
            anchors.push_back(std::string("+ ") + r.anchor);  // a fragment that misses it does not use it
        }
        // With AlphaOrder off, both lists keep row order, and the anchor section follows the links
        // after a blank line.
        links.insert(links.end(), anchors.begin(), anchors.end());
        EXPECT_EQ(TextLines(CheckRecords({{"a.htm", a.Build()}, {"b.htm", b.Build()}}, reading)), links);
    }
}

TEST_F(Integrity, Html5BaseHrefInsideTheSiteOrNot) {
    site.Write("p.htm", "");
    site.Write("sub/b.htm", "");
    site.Write("sub/a.gif", "g");
    site.Write("root.gif", "g");
    settings.AlphaOrder = false;
    settings.ShowUnusedFiles = false;
    enum Judged { Inside, None, Outside };
    const std::pair<const char*, Judged> rows[] = {
        {"sub/", Inside}, {"/sub/", Inside}, {"sub/x/../", Inside}, {"sub/b.htm", Inside},
        {"", None},       {"#top", None},
        {"http://cdn.example.com/", Outside}, {"//cdn.example.com/", Outside}, {"../", Outside},
    };
    for (const auto& [href, judged] : rows) {
        test::Html5Record p;
        // "a.gif" and "b.htm" are relative, so they follow the base. "/root.gif" and "/gone.gif"
        // count from the site folder under any base, and the http link is never checked.
        p.Resources = {"a.gif", "/root.gif", "/gone.gif"};
        p.Links = {"b.htm", "http://example.com/"};
        p.BaseHref = href;
        p.BaseLine = 3;
        const Report report = CheckRecords({{"p.htm", p.Build()}});
        // Entries from the site folder are judged under any base.
        Lines expected = {kResources + R("p.htm"), "- /gone.gif"};
        // With no usable base, relative entries count from p.htm's folder, where neither a.gif nor
        // b.htm exists.
        if (judged == None) expected = {kResources + R("p.htm"), "- a.gif", "- /gone.gif", "", kLinks + R("p.htm"), "- b.htm"};
        if (judged == Outside) {
            expected.insert(expected.begin(), {"Ссылки страницы " + R("p.htm") + " не проверены: <base href=\"" + href +
                                                   "\"> ведёт за пределы сайта",
                                               ""});
            ASSERT_FALSE(report.Findings.empty());
            EXPECT_EQ(Describe(report.Findings)[0], "unjudgeable-base p.htm:3 " + std::string(href) + " -> ") << href;
        }
        EXPECT_EQ(TextLines(report), expected) << href;
    }
}

TEST_F(Integrity, Html5StyleSheetsReportedOnceInOrderOfLoading) {
    // site.css imports base.css. Each url counts from its sheet's own folder, so "../img/bg.png"
    // finds img/bg.png.
    site.Write("css/site.css", "@import \"base.css\";\nbody { background: url(../img/bg.png) }\n.x { background: url(missing.png) }\n");
    site.Write("css/base.css", "h1 { background: url('../img/h1.png') }\n.y { background: url(gone.png) }\n");
    // "#clip" and the http address are skipped, and "/img/bg.png" counts from the site folder, so
    // only nothing.png is left to report.
    site.Write("css/other.css", ".z { clip-path: url(#clip); background: url(http://example.com/x.png), url(/img/bg.png) }\n"
                                ".w { background: url(nothere.png) }\n");
    site.Write("img/bg.png", "p");
    site.Write("img/h1.png", "p");
    site.Write("img/unused.png", "p");
    site.Write("a.htm", "");
    site.Write("b.htm", "");
    site.Write("sub/c.htm", "");
    test::Html5Record a, b, c;
    a.Resources = a.StyleSheets = b.Resources = b.StyleSheets = {"css/site.css"};
    a.Links = {"sub/c.htm"};
    c.Resources = c.StyleSheets = {"../css/other.css", "/css/site.css"};
    settings.AlphaOrder = false;

    const Report report = CheckRecords({{"a.htm", a.Build()}, {"b.htm", b.Build()}, {"sub/c.htm", c.Build()}});

    // Each sheet once, though two pages load it, in the order the pages first load them.
    const Lines expected = {
        kSheet + R("css/site.css"), "- missing.png", "",
        kSheet + R("css/base.css"), "- gone.png",    "",
        kSheet + R("css/other.css"), "- nothere.png", "",
        kUnusedFiles, "+ " + R("a.htm"), "+ " + R("b.htm"), "+ " + R("img/unused.png"),
    };
    // site.css, first loaded by a.htm, comes first, then base.css, which it imports, then
    // other.css from sub/c.htm. c's second sheet is site.css, already reported. a.htm and b.htm
    // are unreferenced, while sub/c.htm is linked from a.htm.
    EXPECT_EQ(TextLines(report), expected);
    ASSERT_GE(report.Findings.size(), 3u);
    EXPECT_EQ(Describe(report.Findings)[0], "missing-resource css/site.css:3 missing.png -> css/missing.png");
}

TEST_F(Integrity, ReportNames) {
    site.Write("home/index.htm", "<a href=\"index.htm\">i</a>\n");
    // A ScannedSite built by hand with one page. The report's file name is taken from the site's
    // last folder name.
    ScannedSite home_site{R("home/"), std::vector<PageEntry>(1), {R("home/index.htm")}, {}};
    home_site.Pages[0].Caption = "index.htm";
    const Report home = CheckIntegrity(home_site, Options());
    EXPECT_EQ(home.Caption, "Отчёт о целостности " + R("home/"));
    EXPECT_EQ(home.SaveTitle, "Сохранение отчёта о целостности");
    EXPECT_EQ(home.FileName, "home.txt");

    // "/" has no folder name, so the file name is just ".txt". A colon in the folder name is kept.
    ScannedSite none{"/", {}, {}, {}};
    const Report root = CheckIntegrity(none, Options());
    EXPECT_EQ(TextLines(root), Lines{kAllClear});
    EXPECT_EQ(root.FileName, ".txt");
    none.FolderText = "/sites/a:b/";
    EXPECT_EQ(CheckIntegrity(none, Options()).FileName, "a:b.txt");
}

// Served over the web, a ".." above the site's root stays at the root, as a
// browser keeps it; a folder of files keeps the file system's rule. An
// own-site address never names a file outside the folder, whatever its "..".
TEST(IntegrityDotDot, ClampedAtTheRootOfAServedSite) {
    test::TempSite outer;
    outer.Write("secret.html", "");
    const std::string root = outer.Path("site/");
    // secret.html sits beside the site folder, one level above its root.
    outer.Write("site/index.html",
                "<a href=\"../index.html\">1</a> <a href=\"../secret.html\">2</a> <a href=\"/../a.html\">3</a>\n"
                "<a href=\"https://example.org/../../secret.html\">4</a>"
                " <a href=\"https://example.org/%2e%2e/secret.html\">5</a>"
                " <a href=\"https://example.org/..%2f..%2fsecret.html\">6</a>\n");
    outer.Write("site/a.html", "");
    outer.Write("site/sub/p.html", "<a href=\"../../a.html\">a</a>\n");
    const std::string index = kLinks + root + "index.html", sub = kLinks + root + "sub/p.html";
    struct Row {
        const char* hosting;
        const char* site_url;
        Lines expected;
    };
    // Under "files", ".." climbs out of the site folder: ../secret.html exists there and passes,
    // while ../index.html, /../a.html and sub's ../../a.html find nothing. Under a served hosting,
    // or with a site URL even under "files", ".." stops at the root. So ../secret.html is looked
    // for inside the site and fails, and so do the own-site addresses.
    const Row rows[] = {
        {"files", "", {index, "- ../index.html", "- /../a.html", "", sub, "- ../../a.html"}},
        {"server", "", {index, "- ../secret.html"}},
        {"github-pages", "", {index, "- ../secret.html"}},
        {"netlify", "", {index, "- ../secret.html"}},
        {"files",
         "https://example.org/",
         {index, "- ../secret.html", "- https://example.org/%2e%2e/secret.html",
          "- https://example.org/..%2f..%2fsecret.html", "- https://example.org/../../secret.html"}},
    };
    for (const Row& row : rows) {
        TSettings settings("/nonexistent/linkmeter-test.ini");
        settings.ShowUnusedFiles = false;
        settings.Hosting = row.hosting;
        settings.SiteUrl = row.site_url;
        ScannedSite scanned = ScanSite(root, true);
        const Report report = CheckIntegrity(scanned, OptionsOf(settings));
        EXPECT_EQ(TextLines(report), row.expected) << row.hosting << " " << row.site_url;
        // With a site URL, every finding's target must lie in the site folder. With an empty one,
        // the check passes for any target.
        for (size_t i = 0; i < report.Findings.size(); ++i)
            EXPECT_TRUE(report.Findings[i].Target.starts_with(root) || !*row.site_url) << report.Findings[i].Target;
    }
}

// The HTML5 reading lands where a browser with scripts on lands: a range of
// lines "N-M" is there when the page declares ids N and M, and an anchor on a
// page that is only a redirect is looked for on the page it leads to, one
// hop on. The default reading knows neither.
TEST_F(Integrity, AnchorsThatScriptsAndRedirectsMakeWork) {
    site.Write("index.html",
               "<a href=\"src.html#88-90\">1</a> <a href=\"src.html#90-88\">2</a> <a href=\"src.html#88-91\">3</a>\n"
               "<a href=\"src.html#a-b\">4</a> <a href=\"src.html#-88\">5</a>\n"
               "<a href=\"stub.html#method\">6</a> <a href=\"stub.html#nosuch\">7</a>\n"
               "<a href=\"chain.html#method\">8</a> <a href=\"delayed.html#method\">9</a>"
               " <a href=\"gone-stub.html#x\">10</a> <a href=\"own.html#method\">11</a>\n");
    // Ids 88, 89 and 90 exist. So "88-90" and "90-88" name declared ids, while 91, "a" and an
    // empty start do not.
    site.Write("src.html", "<span id=\"88\">a</span><span id=\"89\">b</span><span id=\"90\">c</span>\n");
    // stub.html refreshes at once to target.html, which has the id method.
    site.Write("stub.html", "<meta http-equiv=\"refresh\" content=\"0;URL=target.html\">\n<p>Redirecting</p>\n");
    site.Write("target.html", "<h2 id=\"method\">m</h2>\n");
    site.Write("chain.html", "<meta http-equiv=\"refresh\" content=\"0; url=stub.html\">\n");
    site.Write("delayed.html", "<meta http-equiv=\"refresh\" content=\"5; url=target.html\">\n");
    site.Write("gone-stub.html", "<meta http-equiv=\"refresh\" content=\"0; url=nothing.html\">\n");
    // A page with an anchor of its own is no mere redirect.
    site.Write("own.html", "<meta http-equiv=\"refresh\" content=\"0; url=target.html\"><a name=\"top\"></a>\n");
    settings.ShowUnusedFiles = false;
    settings.Html5Reading = true;
    // Under the HTML5 reading, stub.html#method lands on target.html. chain.html needs two hops,
    // delayed.html waits 5 seconds and own.html has its own anchor, so their links stay broken.
    // gone-stub.html's refresh target is itself reported as a link.
    EXPECT_EQ(TextLines(Check()),
              (Lines{kLinks + R("gone-stub.html"), "- nothing.html", "", kLinks + R("index.html"),
                     "- chain.html#method", "- delayed.html#method", "- gone-stub.html#x", "- own.html#method",
                     "- src.html#-88", "- src.html#88-91", "- src.html#a-b", "- stub.html#nosuch"}));
    // The default reading reports both ranges and stub.html#method, and it does not report
    // gone-stub.html's refresh target as a link.
    settings.Html5Reading = false;
    EXPECT_EQ(TextLines(Check()),
              (Lines{kLinks + R("index.html"), "- chain.html#method", "- delayed.html#method", "- gone-stub.html#x",
                     "- own.html#method", "- src.html#-88", "- src.html#88-90", "- src.html#88-91", "- src.html#90-88",
                     "- src.html#a-b", "- stub.html#method", "- stub.html#nosuch"}));
}

}  // namespace
}  // namespace lm
