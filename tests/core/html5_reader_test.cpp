/*
 * Tests the HTML5 reading of a page. ExtractPageLinks with PageReading::Html5 sorts what a page
 * refers to into loaded resources, links, anchors, ids, form names, style sheets and alternate
 * resources. Each list is a text of CR LF-ended entries, with line numbers and a base href
 * alongside. A parameterized table covers one page per row. Separate tests cover value line
 * numbers, a missing file, DecodeCharRef, CSS url and @import scanning (ForEachCssReference,
 * ExtractStyleSheetLinks), and RefreshUrl's reading of a refresh content.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "analysis/char_refs.h"
#include "analysis/css_refs.h"
#include "analysis/html5_reader.h"
#include "analysis/page_links.h"
#include "support/row_name.h"
#include "support/temp_site.h"

namespace lm {
namespace {

// Each row a page and what the HTML5 reading gives for it; fields left out are empty.
struct Html5Case {
    const char* name;
    std::string content;
    // The fields are filled by position, so a row that expects style sheets or alternate resources
    // must spell out the empty strings before them.
    std::string resources, links, anchors = {}, ids = {}, forms = {}, sheets = {}, alternate = {};
    // The row with MapPath links overrides this with page.asp; the next row shows MapPath is
    // ignored in a .htm page.
    const char* file = "p.htm";
};
// Lets gtest print the row's name instead of the struct's bytes.
void PrintTo(const Html5Case& c, std::ostream* os) { *os << c.name; }

class Html5Reader : public ::testing::TestWithParam<Html5Case> {};

// Every category is compared, not only the ones a row fills. An entry that lands in the wrong list
// therefore fails the row.
TEST_P(Html5Reader, ReadsWhatABrowserReads) {
    const Html5Case& c = GetParam();
    test::TempSite site;
    const TPageLinks r = ExtractPageLinks(site.Write(c.file, c.content), PageReading::Html5);
    EXPECT_EQ(r.Reading, PageReading::Html5);
    EXPECT_EQ(r.LoadedResources, c.resources);
    EXPECT_EQ(r.Links, c.links);
    EXPECT_EQ(r.Anchors, c.anchors);
    EXPECT_EQ(r.Ids, c.ids);
    EXPECT_EQ(r.FormNames, c.forms);
    EXPECT_EQ(r.StyleSheets, c.sheets);
    EXPECT_EQ(r.AlternateResources, c.alternate);
}

// The first ten rows are the false reports of the line reading on generated sites.
const Html5Case kHtml5Cases[] = {
    {"TagSplitOverLines", "<a href=\"src.txt\"\n rel=\"nofollow\">x</a><img src=\"logo.png\" alt=\"\"\n height=\"16\">",
     "logo.png\r\n", "src.txt\r\n"},
    {"PercentEscapedFragmentKeptAsWritten", "<a href=\"b.html#add(int%5B%5D)\"><section id=\"add(int[])\">", "",
     "b.html#add(int%5B%5D)\r\n", "", "add(int[])\r\n"},
    {"CharacterReferencesInLinks",
     "<a href=\"git-web&#45;&#45;browse.html\"><a href=\"b.html#CMAKE_&lt;LANG&gt;_FLAGS\">", "",
     "git-web--browse.html\r\nb.html#CMAKE_<LANG>_FLAGS\r\n"},
    {"CssUrlsInStyleAttributeAndElement",
     "<style>p{background:url( \"bg.png\" )} @import 'print.css';</style><p style=\"background:url(dot.gif)\">",
     "bg.png\r\nprint.css\r\ndot.gif\r\n", "", "", "", "", "print.css\r\n"},
    {"GreaterThanInQuotedValue", "<a href=\"#VAR_<c>_NAME\">", "", "#VAR_<c>_NAME\r\n"},
    {"IncludeOnlyInAComment",
     "<pre>#include \"config.h\"</pre><!--#include file=\"a.inc\" -->\n<!-- #INCLUDE virtual=\"b.inc\"-->", "",
     "a.inc\r\nb.inc\r\n"},
    {"TagsInScriptStringsAreNotTags",
     "<script>var s = \"<a href='#_footnoteref_\" + n + \"'>\"; // </scrip\n</script><a href=\"after.htm\">", "",
     "after.htm\r\n"},
    {"CharacterReferencesInIds", "<dt id=\"RESULT_&lt;varname&gt;\">", "", "", "", "RESULT_<varname>\r\n"},
    {"DotlessIMovesNoPosition", "<p>Kitabı</p><img src=\"a.png\"><a href=\"b.html\">", "a.png\r\n", "b.html\r\n"},
    {"LoneHashIsNoResourceNorLink", "<link rel=\"index\" href=\"#\"><img src=\"#\">", "", ""},

    {"BlanksOfAnyKindAroundAttributes", "<a\thref = \"tab.htm\"><a\nhref\n=\nnl.htm><IMG\fSRC='ff.gif'>", "ff.gif\r\n",
     "tab.htm\r\nnl.htm\r\n"},
    {"FirstOfRepeatedAttributesCounts", "<a href=\"one.htm\" HREF=\"two.htm\">", "", "one.htm\r\n"},
    {"BareNamesBeforeEqualsStayInAttributes", "<a href=\"x.htm#a&copy=1&amp;b&copy;&notit;\">", "",
     "x.htm#a&copy=1&b\xC2\xA9&notit;\r\n"},
    {"LinksCutAtQueryResourcesNot",
     "<a href=\"a.htm?x=1#t\"><img src=\"i.php?w=2\"><link rel=next href=\"n.htm?p\"><link rel=stylesheet "
     "href=\"s.css?v=3\">",
     "i.php?w=2\r\ns.css?v=3\r\n", "a.htm\r\nn.htm\r\n", "", "", "", "s.css?v=3\r\n"},
    {"UrlBlanksAroundAndLineBreaksInsideDropped", "<a href=\"  sp.htm \"><img src=\"long\n-name.png\">",
     "long-name.png\r\n", "sp.htm\r\n"},
    {"CommentsAndRawTextHideTags",
     "<!-- <a href=c.htm> --><title><a href=t.htm></title><textarea><img src=ta.gif></textarea>"
     "<style>/* <img src=st.gif> */</style><xmp><a href=x.htm></xmp><a href=ok.htm>",
     "", "ok.htm\r\n"},
    {"ScriptEndsOnlyAtItsEndTag",
     "<script><!--\nvar t = '<script>x</script>';\n--></script><img src=after.gif><script>a</script x>"
     "<img src=late.gif>",
     "after.gif\r\nlate.gif\r\n", ""},
    {"TagCutOffByTheEndOfThePageIsDropped", "<a href=\"ok.htm\"><a href=\"cut.htm\"", "", "ok.htm\r\n"},
    {"ResourcesOfTheTables",
     "<body background=bg.gif><table background=t.gif><td background=td.gif><bgsound src=s.wav>"
     "<embed src=e.swf><script src=j.js></script>",
     "bg.gif\r\nt.gif\r\ntd.gif\r\ns.wav\r\ne.swf\r\nj.js\r\n", ""},
    {"MediaAndObjects",
     "<video src=v.mp4 poster=p.jpg><source src=v.webm><track src=t.vtt></video><audio src=a.ogg>"
     "<object data=o.svg></object><input type=Image src=i.png><input type=text src=no.png>",
     "v.mp4\r\np.jpg\r\nv.webm\r\nt.vtt\r\na.ogg\r\no.svg\r\ni.png\r\n", ""},
    {"SvgReferencesLoseTheirFragment",
     "<svg><use href=\"icons.svg#home\"/><use xlink:href=\"#local\"/><image xlink:href=\"pic.png\"/></svg>",
     "icons.svg\r\npic.png\r\n", ""},
    {"LinkRelDecidesResourceOrLink",
     "<link rel=\"Shortcut ICON\" href=f.ico><link rel=preload href=font.woff2><link rel=manifest href=m.json>"
     "<link rel=\"alternate stylesheet\" href=alt.css><link rel=prev href=p.htm><link href=norel.htm>",
     "f.ico\r\nfont.woff2\r\nm.json\r\nalt.css\r\n", "p.htm\r\nnorel.htm\r\n", "", "", "", "alt.css\r\n"},
    {"FramesAreasAndRefresh",
     "<iframe src=\"if.htm?a\"></iframe><frame src=fr.htm><area href=ar.htm>"
     "<meta http-equiv=\"REFRESH\" content=\"5; URL='next.htm?x'\"><meta http-equiv=refresh content=\"0\">",
     "", "if.htm\r\nfr.htm\r\nar.htm\r\nnext.htm\r\n"},
    {"AnchorsIdsAndForms",
     "<a name=\"n&amp;1\" id=top><form action=\"send.asp?id=1\" name=\"f1\"><a name=\"&x\"><p id=\"&lt;p\">", "",
     "send.asp\r\n", "n&1\r\nf1\r\n", "top\r\n<p\r\n", "f1\r\n"},
    {"SrcsetCandidatesAndWhatAtOneXIsNotFetched",
     "<img src=a.png srcset=\"a.png 1x, a2.png 2x\"><img srcset=\" b1.png 1x,b2.png 2x ,b3.png\">"
     "<source srcset=\"c,1.png 100w, c2.png (x,y) 200w,, d.png,\"><img src=\"b2.png\">",
     "a.png\r\na2.png\r\nb1.png\r\nb2.png\r\nb3.png\r\nc,1.png\r\nc2.png\r\nd.png\r\n", "", "", "", "", "",
     "a2.png\r\nb3.png\r\nc2.png\r\nd.png\r\n"},
    {"ScriptAssignmentsOfQuotedAddresses",
     "<script>\nimg.src = \"a.gif\"; b.SRC='it\"s.gif'; c.src=v; d.src=\"pics/\" + n; e.src == 'no.gif';\n"
     "f.src=\"open\nk.src=\"g.gif\"</script>h.src='out.gif'",
     "a.gif\r\nit\"s.gif\r\ng.gif\r\n", ""},
    {"ServerPathsInServerPages",
     "<% p = Server.MapPath(\"db/data.mdb\") %>\n<a href=\"a.asp\"><%\nq = server.mappath( 'x.mdb' )\n%>", "",
     "db/data.mdb\r\na.asp\r\nx.mdb\r\n", "", "", "", "", "", "page.asp"},
    {"ServerPathsOnlyInServerPages", "<% p = Server.MapPath(\"db/data.mdb\") %>", "", ""},
    {"FiltersOfTheLineReading",
     "<img src=\"dir/\"><img src=\"<%=x%>.gif\"><a href=\"JavaScript:go()\"><a href=\"javascript:go()\">"
     "<a href=\"<%=u%>\"><a name=\"<%=n%>\">",
     "", "javascript:go()\r\n"},
    // An http: or https: address, and a relative one, has "/" for "\" up to its query or fragment.
    {"BackslashesWhereTheUrlStandardReadsSlashes",
     "<a href=\"http:\\\\example.org\\a.html\"><img src=\"img\\a.png\"><a href=\"\\\\cdn.example.net\\x.htm\">"
     "<a href=\"sub\\p.htm#x\\y\"><a href=\"\\top.htm?q=a\\b\"><a href=\"ftp:\\\\host\\x\">"
     "<a href=\"HTTPS:\\\\example.org\\b.html?c=\\d\">",
     "img/a.png\r\n",
     "http://example.org/a.html\r\n//cdn.example.net/x.htm\r\nsub/p.htm#x\\y\r\n/top.htm\r\nftp:\\\\host\\x\r\n"
     "HTTPS://example.org/b.html\r\n"},
};
// test::RowName() supplies each instance's name.
INSTANTIATE_TEST_SUITE_P(Pages, Html5Reader, ::testing::ValuesIn(kHtml5Cases), test::RowName());

TEST(Html5Reader, LinesAreWhereValuesStart) {
    test::TempSite site;
    // CR LF, LF and CR all end a line; a tag over three lines gives the line of its value.
    const TPageLinks r = ExtractPageLinks(
        site.Write("p.htm", "<html>\r\n<a\nhref=\"a.htm\" name=\r\"n\">\r<img srcset=\"x.png,\ny.png\"><base href=\"/b/\">"
                            "<base href=\"/c/\"><style>\n\np{background:url(z.png)}</style>"),
        PageReading::Html5);
    EXPECT_EQ(r.Links, "a.htm\r\n");
    EXPECT_EQ(r.LinkLines, std::vector<LineNumber>({3}));
    EXPECT_EQ(r.AnchorLines, std::vector<LineNumber>({4}));
    EXPECT_EQ(r.LoadedResources, "x.png\r\ny.png\r\nz.png\r\n");
    EXPECT_EQ(r.LoadedResourceLines, std::vector<LineNumber>({5, 6, 8}));
    EXPECT_EQ(r.BaseHref, "/b/");
    EXPECT_EQ(r.BaseLine, 6);
}

// Even with nothing read, the result records which reading was asked for.
TEST(Html5Reader, MissingFileGivesEmptyTexts) {
    test::TempSite site;
    const TPageLinks r = ExtractPageLinks(site.Path("none.htm"), PageReading::Html5);
    EXPECT_EQ(r.LoadedResources + r.Links + r.Anchors + r.Ids, "");
    EXPECT_EQ(r.Reading, PageReading::Html5);
}

// DecodeCharRef returns the number of bytes used and appends the decoded UTF-8 to out. A result of
// 0 means the text is left as it stands. A missing semicolon is accepted after a number, as "&#65"
// uses 4 bytes. Zero, a surrogate and a number too large all give the same replacement bytes.
TEST(CharRefs, DecodedAsInAttributeValues) {
    struct Row {
        const char* text;
        size_t used;
        const char* out;
    };
    const Row rows[] = {
        {"&amp;", 5, "&"},
        {"&CounterClockwiseContourIntegral;", 33, "\xE2\x88\xB3"},
        {"&fjlig;", 7, "fj"},        // two characters
        {"&frac34x", 0, ""},         // a bare name before a letter is text in attributes
        {"&frac34 ", 7, "\xC2\xBE"},  // but not before a blank
        {"&nosuch;", 0, ""},
        {"&#x41;", 6, "A"},
        {"&#65", 4, "A"},
        {"&#x;", 0, ""},
        {"&#0;", 4, "\xEF\xBF\xBD"},
        {"&#x80;", 6, "\xE2\x82\xAC"},   // windows-1252's euro sign
        {"&#x81;", 6, "\xC2\x81"},       // none there: the number itself
        {"&#xD800;", 8, "\xEF\xBF\xBD"},
        {"&#99999999999999999999;", 23, "\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        std::string out;
        EXPECT_EQ(DecodeCharRef(row.text, 0, true, out), row.used) << row.text;
        EXPECT_EQ(out, row.out) << row.text;
    }
}

// Line numbers start from the second argument, 10 here. A url() in a comment or inside a string,
// myurl(), and an unquoted url with a space inside are all skipped. CSS escapes are decoded,
// giving "c)d.png" and "123.png". A backslash before a newline inside a string disappears, giving
// "strx.png".
TEST(CssRefs, UrlAndImportAsCssReadsThem) {
    const std::string css =
        "@import \"a.css\";\n@IMPORT url( 'b.css' ) screen;\n"
        "p { background: url(c\\29 d.png) } /* url(no1.png) */ q::before { content: \"url(no2.png)\" }\n"
        "r { background: URL( e.png ) ; x: myurl(no3.png); y: url(bad name.png); z: url(\"f\\\"g.png\") }\n"
        "s { background: url(\\31 23.png) url(\"str\\\nx.png\") }";
    std::vector<std::string> got;
    ForEachCssReference(css, 10, [&](std::string_view entry, LineNumber line, bool is_import) {
        got.push_back(std::to_string(line) + (is_import ? " import " : " ") + std::string(entry));
    });
    EXPECT_EQ(got, std::vector<std::string>({"10 import a.css", "11 import b.css", "12 c)d.png", "13 e.png",
                                             "13 f\"g.png", "14 123.png", "14 strx.png"}));
    // The count goes on past what an int holds.
    got.clear();
    // The LF and then the CR each end a line, so the rule sits two lines past 3,000,000,000.
    ForEachCssReference("\n\ra { background: url(x.png) }", 3'000'000'000,
                        [&](std::string_view entry, LineNumber line, bool) {
                            got.push_back(std::to_string(line) + " " + std::string(entry));
                        });
    EXPECT_EQ(got, std::vector<std::string>({"3000000002 x.png"}));
}

// Every url and import of a .css file counts as a loaded resource with its line. Imports are also
// listed as style sheets, and a missing file gives empty texts.
TEST(CssRefs, StyleSheetFileGivesItsTargets) {
    test::TempSite site;
    const TPageLinks r = ExtractStyleSheetLinks(
        site.Write("css/site.css", "@import url(base.css);\nbody { background: url(../img/bg.png) }\n"));
    EXPECT_EQ(r.LoadedResources, "base.css\r\n../img/bg.png\r\n");
    EXPECT_EQ(r.LoadedResourceLines, std::vector<LineNumber>({1, 2}));
    EXPECT_EQ(r.StyleSheets, "base.css\r\n");
    EXPECT_EQ(ExtractStyleSheetLinks(site.Path("none.css")).LoadedResources, "");
}

// The cases show what is accepted. The content must start with a number, which may have a
// fraction, and "10" alone gives nothing. A semicolon, comma or blank may follow, then an optional
// "url =" in any case. A quoted address ends at its closing quote, as with "q.htm" before "x".
TEST(Html5Reader, RefreshUrlAddressOfTheContent) {
    const std::pair<const char*, const char*> rows[] = {
        {"5; url=next.htm", "next.htm"}, {"0;URL = 'q.htm'x", "q.htm"}, {"3, other.htm", "other.htm"},
        {"1.5 upload.htm", "upload.htm"}, {"10", ""}, {"x; url=no.htm", ""},
    };
    for (const auto& [content, url] : rows) {
        size_t at = 0;
        EXPECT_EQ(RefreshUrl(content, at), url) << content;
    }
}

}  // namespace
}  // namespace lm
