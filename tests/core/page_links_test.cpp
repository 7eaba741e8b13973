/*
 * Tests ExtractPageLinks, which reads a page file and returns what it refers to as five texts:
 * loaded resources, links, anchors, form names and ids, each entry followed by "\r\n". For each
 * table row, a fresh temporary site gets the row's content written under the row's file name, the
 * resulting path is passed to ExtractPageLinks, and all five texts are compared. A separate test
 * traces the line-number vectors that run beside those texts. Two more tests check that a missing
 * path and a folder both give five empty texts.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "analysis/page_links.h"
#include "support/row_name.h"
#include "support/temp_site.h"

namespace lm {
namespace {

// One row of the table. Each expected text is the entries in the order they are expected, each
// ending in "\r\n", or "" when the page gives none of that kind.
struct ExtractCase {
    const char* name;      // what the row shows
    const char* file;      // page file name (the extension decides about server script)
    // A std::string rather than a C string, so a row may give its bytes with an explicit length,
    // as the CtrlZ row does with 33.
    std::string content;
    // In the same order as the five fields that CollectsWhatThePageWrote compares.
    std::string resources, links, anchors, forms, ids;
};

// ctest lists each row by its name, not by its bytes.
void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }

// No state of its own: each row only supplies its ExtractCase through GetParam.
class PageLinks : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(PageLinks, CollectsWhatThePageWrote) {
    const ExtractCase& c = GetParam();
    test::TempSite site;
    // The page exists only on disk under the temporary site. ExtractPageLinks gets the path that
    // Write returns, not the text.
    const TPageLinks r = ExtractPageLinks(site.Write(c.file, c.content));
    EXPECT_EQ(r.LoadedResources, c.resources);
    EXPECT_EQ(r.Links, c.links);
    EXPECT_EQ(r.Anchors, c.anchors);
    EXPECT_EQ(r.FormNames, c.forms);
    EXPECT_EQ(r.Ids, c.ids);
}

// Example, ResourcesUniqueByExactText: "a.gif" twice and then "A.gif" give "a.gif\r\nA.gif\r\n".
// The second a.gif is dropped as an exact duplicate, while the upper-case tag and attribute still
// count and the file name keeps its case.
const ExtractCase kExtractCases[] = {
    {"EmptyPage", "a.htm", "", "", "", "", "", ""},
    {"BlankLines", "a.htm", "  \r\n\t\n\r", "", "", "", "", ""},
    {"QueryCutKeepsAnchorAfterIt", "a.htm", "<a href=\"page.htm?x=1#top\">", "", "page.htm\r\n", "", "", ""},
    {"EmptyQuotedValuesAreNoEntries", "a.htm",
     "<a href=\"\">self</a><a href='' name=\"n\"><img src=\"\" alt=x><img src=\"\"/><a href=\"\"x.htm\"\">", "",
     "x.htm\r\n", "n\r\n", "", ""},
    {"InPageAnchorAndLoneHash", "a.htm", "<a href=\"#top\"><a href=\"#\">", "", "#top\r\n", "", "", ""},
    {"JavaScriptFilterIsCaseSensitive", "a.htm",
     "<a href=\"javascript:void(0)\">\n<a href=\"JavaScript:go()\">", "", "javascript:void(0)\r\n", "", "", ""},
    {"ResourcesUniqueByExactText", "a.htm", "<img src=a.gif><img src=a.gif>\n<IMG SRC=A.gif>", "a.gif\r\nA.gif\r\n", "",
     "", "", ""},
    {"IncludeInSingleQuotesGivesNothing", "a.htm", "<!-- #include file='x.inc' -->", "", "", "", "", ""},
    {"IncludeInDoubleQuotesCountsOnACommentLine", "a.htm",
     "<!-- #include file=\"x.inc\" -->\n<!--#INCLUDE virtual=\"/y.inc\"-->", "",
     "x.inc\r\n/y.inc\r\n", "", "", ""},
    {"ScriptSrcAndCloseOnOneLine", "a.htm",
     "<script src=\"s.js\"></script>\nx.src=\"not-in-script.gif\"", "s.js\r\n", "", "", "", ""},
    {"ScriptBlockAssignments", "a.htm",
     "<script>\nimg.src=\"a.gif\"; b.SRC='b.gif'\n.src=\"start.gif\"\n</script >\nc.src=\"c.gif\"\n</script>\nd.src=\"d.gif\"",
     "a.gif\r\nb.gif\r\nc.gif\r\n", "", "", "", ""},
    {"FormActionNameAndGo", "a.wml",
     "<form action=\"send.asp?id=1\" name=\"f1\">\n<go href=\"next.wml\">", "", "send.asp\r\nnext.wml\r\n", "f1\r\n",
     "f1\r\n", ""},
    {"AmpersandAnchorAndSlashResource", "a.htm", "<a name=\"&x\"><a name=ok><img src=\"dir/\">", "", "", "ok\r\n", "", ""},
    {"TagClosedOnNextLineGivesNothing", "a.htm", "<a href=\"x.htm\"\n>", "", "", "", "", ""},
    {"CommentOpenedButNotClosedSkipsOnlyThatLine", "a.htm",
     "<!-- <a href=one.htm>\n<a href=two.htm>\n--> <a href=three.htm>", "", "two.htm\r\nthree.htm\r\n", "", "", ""},
    {"WholeLineComment", "a.htm", "<!-- <a href=one.htm> -->\n<a href=two.htm><!-- x -->", "", "two.htm\r\n", "", "", ""},
    {"CommentCloseBeforeOpen", "a.htm", "--> <a href=one.htm> <!--", "", "", "", "", ""},
    {"TagsInOrderOfPositionResourcesFirst", "a.htm",
     "<a href=1.htm><td background=bg.gif><img src=i.gif><a href=2.htm name=n2><body background=b.gif>",
     "bg.gif\r\ni.gif\r\nb.gif\r\n", "1.htm\r\n2.htm\r\n", "n2\r\n", "", ""},
    {"ServerMapPathInMultiLineBlock", "page.ASP",
     "<%\nset db = Server.MapPath(\"db/data.mdb\")\n%>\n<% x = Server.MapPath(\"one-line.mdb\") %>", "",
     "db/data.mdb\r\n", "", "", ""},
    {"ServerMapPathIgnoredOutsideAsp", "page.htm", "<%\nset db = Server.MapPath(\"db/data.mdb\")\n%>", "", "", "", "",
     ""},
    {"ServerScriptValuesFiltered", "a.htm", "<a href=\"<%=u%>\" name=\"<%=n%>\"><img src=\"<%=i%>.gif\">", "", "", "",
     "", ""},
    {"CtrlZEndsThePage", "a.htm", std::string("<a href=one.htm>\x1A<a href=two.htm>", 33), "", "one.htm\r\n", "", "", ""},
    {"CrOnlyLineEnds", "a.htm", "<a href=one.htm\r><a href=two.htm>\r<a href=three.htm>", "", "two.htm\r\nthree.htm\r\n", "", "", ""},
    {"ExternalAndOddLinksKept", "a.htm",
     "<a href=\"http://x.ru/a b\"><a href=mailto:me@x.ru><a href=\"/root.htm#t\"><a href='\\win\\p.htm'>", "",
     "http://x.ru/a b\r\nmailto:me@x.ru\r\n/root.htm#t\r\n\\win\\p.htm\r\n", "", "", ""},
    {"AlsoMatchesLongerTagNames", "a.htm", "<abbr href=ab.htm><area href=ar.htm><links href=l.css>", "l.css\r\n",
     "ab.htm\r\nar.htm\r\n", "", "", ""},
    {"CuttingATagCanJoinANewOne", "a.htm", "<I<img src=a.gif>MG src=b.gif> <<a href=1.htm>a href=2.htm>",
     "a.gif\r\nb.gif\r\n", "1.htm\r\n2.htm\r\n", "", "", ""},
    {"CutJoiningBytesIntoACharacterMovesNothing", "a.htm",
     "X\xC5<img src=1.gif>\xBF\xC5<img src=2.gif>\xBF><a href=b.htm>", "1.gif\r\n2.gif\r\n", "b.htm\r\n", "", "", ""},
    {"IdsOfAnyTag", "a.htm", "<h2 id=\"part1\">x</h2><a name=n id=\"a1\"><div class=x id=d>", "", "", "n\r\n", "",
     "part1\r\na1\r\nd\r\n"},
    // Names are matched by folding A to Z only, so letters whose upper case
    // has another byte length neither shift what is read nor pass for ASCII.
    {"DotlessIMovesNoPosition", "a.htm", "<p>Kitabı</p><img src=\"a.png\"><a href=\"b.html\">", "a.png\r\n",
     "b.html\r\n", "", "", ""},
    {"LettersBeyondAsciiAreNoTagLetters", "a.htm",
     "<p>Straße İ ﬁ</p><ſcript src=n.js><img ſrc=n.gif><A HREF=ok.htm>\nx.src=\"no.gif\"", "", "ok.htm\r\n", "", "",
     ""},
    {"IncludeOnlyAsADirective", "a.htm",
     "<pre>#include \"config.h\"</pre>\n#include \"x.h\"\n<!--  \t#include virtual=\"b.inc\"-->\n"
     "<p>#include \"c.h\"</p><!--#include file=\"d.inc\" -->",
     "", "b.inc\r\nd.inc\r\n", "", "", ""},
    {"LoneHashResourceDropped", "a.htm", "<link rel=\"index\" href=\"#\"><link rel=stylesheet href=\"s.css\"><img src=#>",
     "s.css\r\n", "", "", "", ""},
    {"CyrillicNamesKeepTheirBytes", "a.htm", "Текст <a href=\"стр.htm#якорь\" name=\"Глава\"> ещё", "",
     "стр.htm#якорь\r\n", "Глава\r\n", "", ""},
};

// Each row becomes one instance of the suite Rows, named by the generator from support/row_name.h.
INSTANTIATE_TEST_SUITE_P(Rows, PageLinks, ::testing::ValuesIn(kExtractCases), test::RowName());

TEST(PageLinks, EveryEntryKeepsTheLineOfItsFirstOccurrence) {
    test::TempSite site;
    // Lines 1 to 11; line 3 is empty, line 6 ends with a CR alone, and the
    // entries that are dropped (#, <%...%>) leave no gap in the numbers.
    const TPageLinks r = ExtractPageLinks(site.Write("p.asp",
                                                     "<html>\n"
                                                     "<img src=a.gif><a href=\"#\">\n"
                                                     "\n"
                                                     "<a href=one.htm name=n1 id=i1><img src=\"<%=x%>\">\n"
                                                     "<img src=a.gif><a href=two.htm><form name=f action=send.asp>\n"
                                                     "<script>\r"
                                                     "pic.src=\"b.gif\"\n"
                                                     "</script><!-- #include file=\"inc.asp\" -->\n"
                                                     "<% db = Server.MapPath(\"data.mdb\")\n"
                                                     "%><a href=one.htm name=n2><div id=i2>\n"
                                                     "<a href=\"http://x.ru/\">\n"));
    EXPECT_EQ(r.LoadedResources, "a.gif\r\nb.gif\r\n");
    EXPECT_EQ(r.LoadedResourceLines, (std::vector<LineNumber>{2, 7}));
    EXPECT_EQ(r.Links, "one.htm\r\ntwo.htm\r\nsend.asp\r\ninc.asp\r\ndata.mdb\r\nhttp://x.ru/\r\n");
    EXPECT_EQ(r.LinkLines, (std::vector<LineNumber>{4, 5, 5, 8, 9, 11}));
    EXPECT_EQ(r.Anchors, "n1\r\nf\r\nn2\r\n");
    EXPECT_EQ(r.AnchorLines, (std::vector<LineNumber>{4, 5, 10}));
    // Only the line of the form name is checked here; the FormNames text is covered by the
    // FormActionNameAndGo row.
    EXPECT_EQ(r.FormNameLines, (std::vector<LineNumber>{5}));
    EXPECT_EQ(r.Ids, "i1\r\ni2\r\n");
    EXPECT_EQ(r.IdLines, (std::vector<LineNumber>{4, 10}));
}

// No site is made. Joining all five texts and comparing with "" checks every one of them at once.
TEST(PageLinks, MissingFileGivesEmptyTexts) {
    const TPageLinks r = ExtractPageLinks("/nonexistent/folder/page.htm");
    EXPECT_EQ(r.LoadedResources + r.Links + r.Anchors + r.FormNames + r.Ids, "");
}

TEST(PageLinks, AFolderIsNoPage) {
    test::TempSite site;
    // MakeDir creates a folder whose name looks like a page; the path it returns is handed to
    // ExtractPageLinks as if it were a file.
    const TPageLinks r = ExtractPageLinks(site.MakeDir("old.htm"));
    EXPECT_EQ(r.LoadedResources + r.Links + r.Anchors + r.FormNames + r.Ids, "");
}

}  // namespace
}  // namespace lm
