#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "analysis/line_text.h"
#include "analysis/markup.h"
#include "platform/text.h"

namespace lm {
namespace {

struct AttrCase {
    const char* tag;
    const char* attr;
    const char* expected;
};

TEST(Markup, GetAttrValueQuotingRules) {
    const AttrCase cases[] = {
        {"<A HREF='page.htm' TARGET=_top>", "HRef", "page.htm"},
        {"<img src=pic.gif>", "Src", "pic.gif"},
        {"<img src=pic.gif/>", "Src", "pic.gif"},
        {"<img src=pic.gif />", "Src", "pic.gif"},
        {"<img SRC=pic.gif alt=x>", "src", "pic.gif"},
        {R"(<a href=""page.htm"">)", "HRef", "page.htm"},               // written inside a script string
        {R"(<a href="" name="top">)", "HRef", ""},                      // two quotes and a blank: an empty value
        {R"(<a href="">)", "HRef", ""},
        {R"(<a href=''>)", "HRef", ""},
        {R"(<img src=""/>)", "Src", ""},
        {R"(<a href="")", "HRef", ""},                                  // the end of the tag text
        {R"(<a href=""/index.htm"">)", "HRef", "/index.htm"},           // doubled quotes around a value
        {"<a href=\"\"\tname=\"top\">", "HRef", "\tname="},          // a tab is no blank here either
        {R"(<a href="it's.htm">)", "HRef", "it"},                       // either quote closes the value
        {R"(<a href='say "hi".htm'>)", "HRef", "say "},
        {R"(<a href ="x.htm">)", "HRef", ""},                           // blank before "="
        {"<a\thref=\"x.htm\">", "HRef", ""},                            // a tab is no blank
        {R"(<a href="x.htm>)", "HRef", "x.htm>"},                       // unclosed quote runs to the end
        {R"(<a href="a b.htm">)", "HRef", "a b.htm"},
        {"<a href=>", "HRef", ""},
        {"<a href=", "HRef", ""},
        {"<a name=top/>", "Name", "top"},
        {"<a name=top/ >", "Name", "top"},
        {"<a href=x.htm>", "", ""},
        {"", "HRef", ""},
        {R"(<a href='''x'''>)", "HRef", ""},                            // '' pairs collapse first
        {R"(<a href="x.htm" name="n">)", "Name", "n"},
        {R"(<img alt="a src=no" src="yes.gif">)", "Src", "no\""},      // the first " src=" wins: quotes are not looked at
    };
    for (const auto& c : cases) EXPECT_EQ(GetAttrValue(c.tag, c.attr), c.expected) << c.tag << " / " << c.attr;
}

TEST(Markup, FindTagFindsTheFirstTagUpToItsFirstClosingBracket) {
    EXPECT_EQ(FindTag("<p>text <A HREF=x.htm>link</a>", "A"), "<A HREF=x.htm>");
    EXPECT_EQ(FindTag("<abbr title=x>", "A"), "<abbr title=x>");   // nothing is required after the name
    EXPECT_EQ(FindTag("<a href=\"a>b.htm\">", "A"), "<a href=\"a>");
    EXPECT_EQ(GetAttrValue(FindTag("<a href=\"a>b.htm\">", "A"), "HRef"), "a>");
    EXPECT_EQ(FindTag("<a href=x.htm", "A"), "");                    // ">" on a later line
    EXPECT_EQ(FindTag("no tags here", "A"), "");
    EXPECT_EQ(FindTag("<LINKS><Link href=a.css>", "Link"), "<LINKS>");
    // The tag text is cut from the line as written, whatever characters stand before it.
    EXPECT_EQ(FindTag("Привет <IMG src=\"ё.gif\"> мир", "Img"), "<IMG src=\"ё.gif\">");
    const std::string dotless = "<p>Kitabı</p><img src=\"a.png\"><a href=\"b.html\">";
    EXPECT_EQ(FindTag(dotless, "A"), "<a href=\"b.html\">");
    EXPECT_EQ(GetAttrValue(FindTag(dotless, "A"), "HRef"), "b.html");
}

// Only A to Z are folded, on the text's own bytes: characters whose upper
// case has another byte length (ı, İ, ß, ſ, ﬁ) neither move a position nor match a letter.
TEST(Text, FindNoCaseFoldsOnlyAsciiLettersAndKeepsPositions) {
    const std::tuple<const char*, const char*, size_t> cases[] = {
        {"xx <ScRiPt src", "<SCRIPT", 4},
        {"абв <script", "<SCRIPT", 8},
        {"\xFF\xFE <script", "<script", 4},  // ill-formed bytes are bytes like any other
        {"ﬁ<script", "<SCRIPT", 4},
        {"ß <a", "<A", 4},
        {"Kitabı</p><IMG", "<img", 12},
        {"İ<a href=", " HREF=", 5},
        {"ſcript", "SCRIPT", 0},  // the long s is no s
        {"ﬁle", "FILE", 0},
        {"no match", "<A", 0},
        {"", "<A", 0},
    };
    for (const auto& [text, pattern, expected] : cases) EXPECT_EQ(FindNoCase(text, pattern), expected) << text;
}

TEST(LineText, SplitJoinAndSubtract) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("\r\n"), std::vector<std::string>{""});
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({"a", ""}), "a\r\n\r\n");

    EXPECT_EQ(SubtractLines("a\r\nb\r\na\r\n", "b\r\n"), "a\r\na\r\n");
    EXPECT_EQ(SubtractLines("A\r\n", "a\r\n"), "A\r\n");
    EXPECT_EQ(SubtractLines("", "a\r\n"), "");
    EXPECT_EQ(SubtractLines("x", ""), "x\r\n");
    EXPECT_EQ(SubtractLines("a\r\n\r\nb", "b"), "a\r\n\r\n");       // an empty entry stays...
    EXPECT_EQ(SubtractLines("a\r\n\r\nb", "\r\nb"), "a\r\n");       // ...unless B has one too
}

TEST(Markup, CuttingPrimitivesCountFromOne) {
    EXPECT_EQ(CopyFrom("abc", 2), "bc");
    EXPECT_EQ(CopyFrom("abc", 4), "");
    EXPECT_EQ(CopyFrom("abc", 1), "abc");
    std::string s = "abcdef";
    TruncateAt(s, 4);
    EXPECT_EQ(s, "abc");
    TruncateAt(s, 10);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(LastPos(".", "a.b.c"), 4u);
    EXPECT_EQ(LastPos(".", "abc"), 0u);
}

TEST(Markup, FileNameWithoutExtCutsOnlyTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\site\\index.html", "C:\\site\\index"}, {"a.b.htm", "a.b"},      {".htaccess", ""},
        {"README", "README"},             {"/site/news/index.html", "index"}, {"/site/old.index.htm", "old.index"},
        {"/site.d/page", "page"},         {"c:page.htm", "c:page"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(FileNameWithoutExt(path), name) << path;
}

TEST(Text, TrimRemovesControlCharactersAndBlanks) {
    EXPECT_EQ(Trim(" \t\x01 a b \r\x1f"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
}

}  // namespace
}  // namespace lm
