// The extractor against the literal reference of its rules, over generated
// pages, whole pages of the benchmark site and hostile pages.
// LINKMETER_DIFF_PAGES=N runs N random pages instead of the short default;
// LINKMETER_DIFF_SITE=FOLDER also compares every page of a real site.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/page_links.h"
#include "support/reference_extract.h"
#include "support/temp_site.h"

namespace lm {
namespace {

// Deterministic 64-bit generator: a fixed seed rebuilds the same sequence of pages, so a reported
// page index can be reproduced.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    // Each call advances the state by a fixed increment and scrambles the new state with
    // xor-shifts and multiplies; the output depends on nothing but the state.
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must not be 0, because the modulo would divide by zero.
    size_t Below(size_t n) { return size_t(Next() % n); }
    // Below(100) gives 0 to 99, so for example Chance(85) is true for the 85 values 0 to 84.
    bool Chance(int percent) { return Below(100) < size_t(percent); }
    // Taking a built-in array by reference lets N be deduced, so every element of the table can be
    // drawn.
    template <class T, size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Below(N)];
    }

private:
    uint64_t m_state;
};

// Each letter of an ASCII text in a random case.
std::string RandomCase(Random& rnd, std::string_view text) {
    // Flipping bit 0x20 swaps an ASCII letter between upper and lower case, and each letter is
    // flipped with even odds. Other bytes stay as they are.
    std::string out(text);
    for (char& c : out)
        if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && rnd.Chance(50)) c ^= 0x20;
    return out;
}

// Real tag names are mixed with names one or more letters short or long, closing tags, comment and
// script openers, and the empty name, so near misses are compared as well as hits.
const char* const kTagNames[] = {"a",     "form",  "go",   "bgsound", "body",  "embed",  "img",   "link",
                                 "script", "table", "td",  "abbr",    "area",  "links",  "im",    "imgx",
                                 "scrip",  "tdx",   "gox", "for",     "bod",   "embe",   "bgsoun", "tabl",
                                 "/a",    "/script", "/form", "!--",  "%",     "t",      "",      "tr"};
// Attribute names likewise include the cut forms "hre", "sr", "nam" and "i".
const char* const kAttrNames[] = {"href", "src", "name", "id", "action", "background", "hre", "sr", "nam", "i"};
// Values include fragments, folders, queries, script links, entities, quotes and blanks inside
// values, a ">" inside a value, and non-ASCII as well as ill-formed byte sequences.
const char* const kValues[] = {"x.htm",       "page.htm?x=1#top", "#top",       "#",         "dir/",
                               "a.gif",       "JavaScript:go()",  "javascript:void(0)", "&amp", "<%=x%>",
                               "it's.htm",    "a b.htm",          "pic.gif/",   "",          "Ж.htm",
                               "stra\xc3\x9f" "e.htm", "\xef\xac\x81le.htm", "\xc5\xbfrc.gif", "\xc4\xb0.htm",
                               "bad\xff\xc3.htm", "q>r.htm",      "send.asp?id=1"};
// Pieces that are no tag: keywords of the other rules, text and odd characters.
const char* const kPieces[] = {"<!--",          "-->",          "<%",         "%>",           " ",
                               "\t",            "text",         "\xd0\x96\xd0\xb8\xd0\xb2",  "\xc3\x9f",
                               "\xef\xac\x81",  "\xc5\xbf",     "\xc4\xb0",   "\xc4\xb1",     "\xff",
                               "\xc3",          "\x80",         "\xe2\x82",   "\"",           "'",
                               "\"\"",          "''",           ">",          "<",            "=",
                               "#include file=\"x.inc\"", "#INCLUDE virtual='y.inc'", "#include \"z.inc\"",
                               "<!--#include file=\"w.inc\"-->", "<!-- \t#Include virtual=\"v.inc\" -->",
                               "img.src=\"a.gif\";", ".SRC='b.gif'", ".src=", "x.sRc=c.gif ",
                               "Server.MapPath(\"db/data.mdb\")", "SERVER.MAPPATH( ' p.mdb ' )", ")", "(",
                               "server.mappath", "</script>", "</SCRIPT >", "<script>", "?", "/", "/>",
                               "\x1a",          "\r",           "\n",         "\r\n",         "\0",
                               // Ends of tag names: after a cut they may join a "<" and a start kept before it.
                               "g src=j.gif>",  "mg Src=k.gif>", "t src=s.js>", "ipt src=t.js>", "d background=d.gif>",
                               "ody background=b.gif>", "orm action=f.asp name=f>", "o href=g.wml>", " href=h.htm>",
                               "nk href=c.css>", "ound src=s.wav>", "<a",       "<I",          "<iM",
                               "<scr",          "<T",           "<bO",        "<fo",          "<g",
                               "<LIN",          "<bgs",         "<SCRIP",     "<embe",        "<BgSoun",
                               "D src=q.wav>"};

// One of seven quotings is chosen: bare, double, single, doubled double quotes, an empty "" pair
// with no value, mismatched quotes, or an unclosed double quote (Below(7) giving 6 reaches the
// default).
std::string RandomValue(Random& rnd) {
    std::string v = rnd.Pick(kValues);
    switch (rnd.Below(7)) {
        case 0: return v;
        case 1: return "\"" + v + "\"";
        case 2: return "'" + v + "'";
        case 3: return "\"\"" + v + "\"\"";
        case 4: return "\"\"";
        case 5: return "'" + v + "\"";
        default: return "\"" + v;
    }
}

// Tags get 0 to 3 attributes. Each is led by one blank 85% of the time, otherwise by a tab or two
// blanks, and 5% have a blank before "=". Then 10% get a loose piece appended. The ending is ">"
// for 81% of tags, "/>" for 9%, and nothing for 10%, leaving the tag open.
std::string RandomTag(Random& rnd) {
    std::string tag = "<" + RandomCase(rnd, rnd.Pick(kTagNames));
    // "k-- > 0" runs the body exactly k times, counting down from the drawn value.
    for (size_t k = rnd.Below(4); k-- > 0;) {
        tag += rnd.Chance(85) ? " " : rnd.Chance(50) ? "\t" : "  ";
        tag += RandomCase(rnd, rnd.Pick(kAttrNames));
        if (rnd.Chance(5)) tag += " ";
        tag += "=" + RandomValue(rnd);
    }
    if (rnd.Chance(10)) tag += rnd.Pick(kPieces);
    if (rnd.Chance(90)) tag += rnd.Chance(10) ? "/>" : ">";
    return tag;
}

// A page has 1 to 120 pieces, or 1 to 2000 for about one page in ten. Each piece is a tag 45% of
// the time. After 12% of pieces comes a break: CR LF 60% of the time, otherwise LF or CR equally
// often.
std::string RandomPage(Random& rnd) {
    std::string page;
    const size_t pieces = 1 + rnd.Below(rnd.Chance(10) ? 2000 : 120);
    for (size_t i = 0; i < pieces; ++i) {
        if (rnd.Chance(45))
            page += RandomTag(rnd);
        else
            page += rnd.Pick(kPieces);
        // Line ends come often enough that most pages have many lines.
        if (rnd.Chance(12)) page += rnd.Chance(60) ? "\r\n" : rnd.Chance(50) ? "\n" : "\r";
    }
    return page;
}

// All five lists and their line numbers are rendered into one string, so a single comparison
// covers everything and a failure prints both results whole.
std::string Show(const TPageLinks& r) {
    std::string out;
    const auto field = [&out](const char* name, const std::string& text, const std::vector<LineNumber>& lines) {
        out += std::string(name) + ":";
        for (int n : lines) out += " " + std::to_string(n);
        out += "\n" + text + "\n";
    };
    field("resources", r.LoadedResources, r.LoadedResourceLines);
    field("links", r.Links, r.LinkLines);
    field("anchors", r.Anchors, r.AnchorLines);
    field("forms", r.FormNames, r.FormNameLines);
    field("ids", r.Ids, r.IdLines);
    return out;
}

// Compares both extractors on one page file; the page is shown when they differ.
void ExpectSameAsReference(const std::string& path, const std::string& what) {
    // Both extractors read the same file from disk, so reading and line splitting are compared
    // along with extraction.
    const std::string expected = Show(test::ReferenceExtractPageLinks(path));
    const std::string got = Show(ExtractPageLinks(path));
    EXPECT_EQ(got, expected) << what << " (" << path << ")";
}

// Without the variable, or with it empty, 1500 pages run. A value strtoull cannot parse yields 0
// pages.
size_t PagesToRun() {
    const char* n = std::getenv("LINKMETER_DIFF_PAGES");
    return n && *n ? size_t(std::strtoull(n, nullptr, 10)) : 1500;
}

// The fixed seed makes the page sequence repeatable. 30% of pages are named "p.asp", the rest
// "p.htm". At the first mismatch the page's bytes are written beside the page under its name plus
// ".failed", and the test stops. Each matching page is removed before the next.
TEST(PageLinks, RandomPagesMatchTheLiteralRules) {
    test::TempSite site;
    Random rnd(20261217);
    const size_t pages = PagesToRun();
    for (size_t i = 0; i < pages; ++i) {
        const std::string page = RandomPage(rnd);
        const std::string path = site.Write(rnd.Chance(30) ? "p.asp" : "p.htm", page);
        const std::string expected = Show(test::ReferenceExtractPageLinks(path));
        const std::string got = Show(ExtractPageLinks(path));
        if (got != expected) {
            ADD_FAILURE() << "page " << i << " differs; its bytes are kept in " << path << ".failed\n"
                          << "got:\n" << got << "expected:\n" << expected;
            site.Write(std::filesystem::path(path).filename().string() + ".failed", page);
            return;
        }
        std::filesystem::remove(path);
    }
}

// These pages stress size and repetition: 800 tags on one line, a 60000-byte line before a single
// tag, tags mixed with a two-byte character, tags after a dotless i, 3000 short lines, and 800 "<"
// before one tag.
TEST(PageLinks, HostilePagesMatchTheLiteralRules) {
    test::TempSite site;
    std::string tags;
    for (int i = 0; i < 800; ++i) tags += "<a href=\"x.htm\">";
    std::string mixed;
    for (int i = 0; i < 200; ++i)
        mixed += "<IMG src=i" + std::to_string(i % 50) + ".gif><A HREF=p" + std::to_string(i) + ".htm name=n" +
                 std::to_string(i) + ">\xc3\x9f";
    std::string dotless = "<p>Kitabı</p>";
    for (int i = 0; i < 300; ++i) dotless += "<img src=\"a" + std::to_string(i) + ".png\"><a href=\"b.html\">";
    std::string short_lines;
    for (int i = 0; i < 3000; ++i) short_lines += "<td background=b" + std::to_string(i % 7) + ".gif>\n";
    const std::pair<const char*, std::string> pages[] = {
        {"one long line of tags", tags},
        {"a long line without any tag", std::string(60000, 'x') + "<a href=y.htm>"},
        {"tags among characters that upper-case longer", mixed},
        {"tags after a dotless i", dotless},
        {"short lines", short_lines},
        {"nested openers", std::string(800, '<') + "img src=a.gif>" + std::string(800, '>')},
    };
    // Each page overwrites the same "p.htm" before both extractors read it.
    for (const auto& [what, bytes] : pages) ExpectSameAsReference(site.Write("p.htm", bytes), what);
}

// Compares both extractors on every page of a folder tree; gives the number of pages.
size_t ExpectSameOnEveryPage(const std::string& folder, const std::string& what) {
    size_t pages = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        // A name containing ".htm" anywhere (so ".html" too) or ending in ".asp" or ".wml" counts
        // as a page. Other files are skipped, and so are non-regular entries such as folders.
        if (name.find(".htm") == std::string::npos && !name.ends_with(".asp") && !name.ends_with(".wml")) continue;
        ExpectSameAsReference(entry.path().string(), what);
        ++pages;
    }
    return pages;
}

// The program named by the LINKMETER_GEN_SITE macro is run with the target folder and 40, and its
// output is discarded. A nonzero exit stops the test at once. Requiring more than 30 pages keeps a
// run that produced few or no pages from passing.
TEST(PageLinks, BenchmarkSitePagesMatchTheLiteralRules) {
    test::TempSite site;
    const std::string command = std::string(LINKMETER_GEN_SITE) + " " + site.Path("site") + " 40 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_GT(ExpectSameOnEveryPage(site.Path("site"), "benchmark page"), 30u);
}

// Skipped unless the variable names a folder. Then every page in it must match, and at least one
// page must be found.
TEST(PageLinks, PagesOfAGivenSiteMatchTheLiteralRules) {
    const char* folder = std::getenv("LINKMETER_DIFF_SITE");
    if (!folder || !*folder) GTEST_SKIP() << "LINKMETER_DIFF_SITE names no folder";
    EXPECT_GT(ExpectSameOnEveryPage(folder, "page of the given site"), 0u);
}

}  // namespace
}  // namespace lm
