#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

#include "analysis/markup.h"
#include "platform/text.h"

namespace lm {
namespace {

struct AttrCase {
    const char* tag;
    const char* attr;
    const char* expected;
};

TEST(GetAttrValue, QuotingRules) {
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

TEST(FindTag, FindsTheFirstTagUpToItsFirstClosingBracket) {
    EXPECT_EQ(FindTag("<p>text <A HREF=x.htm>link</a>", "A"), "<A HREF=x.htm>");
    EXPECT_EQ(FindTag("<abbr title=x>", "A"), "<abbr title=x>");   // nothing is required after the name
    EXPECT_EQ(FindTag("<a href=\"a>b.htm\">", "A"), "<a href=\"a>");
    EXPECT_EQ(GetAttrValue(FindTag("<a href=\"a>b.htm\">", "A"), "HRef"), "a>");
    EXPECT_EQ(FindTag("<a href=x.htm", "A"), "");                    // ">" on a later line
    EXPECT_EQ(FindTag("no tags here", "A"), "");
    EXPECT_EQ(FindTag("<LINKS><Link href=a.css>", "Link"), "<LINKS>");
    // Cyrillic text keeps positions; the tag text is cut from the line as written.
    EXPECT_EQ(FindTag("Привет <IMG src=\"ё.gif\"> мир", "Img"), "<IMG src=\"ё.gif\">");
}

TEST(FindNoCase, PositionsAreThoseOfTheUpperCasedText) {
    EXPECT_EQ(FindNoCase("xx <ScRiPt src", "<SCRIPT"), 4u);
    EXPECT_EQ(FindNoCase("абв <script", "<SCRIPT"), 8u);     // Cyrillic keeps its byte length
    EXPECT_EQ(FindNoCase("\xFF\xFE <script", "<script"), 4u);  // ill-formed bytes pass through
    EXPECT_EQ(FindNoCase("ﬁ<script", "<SCRIPT"), 3u);        // the ligature upper-cases to two letters
    EXPECT_EQ(FindNoCase("ß <a", "<A"), 4u);                  // ß becomes SS: one byte more
    EXPECT_EQ(FindNoCase("ſcript", "SCRIPT"), 1u);            // long s upper-cases to S
    EXPECT_EQ(FindNoCase("no match", "<A"), 0u);
    EXPECT_EQ(FindNoCase("", "<A"), 0u);
}

// The keyword search skips lines that lack a keyword's first mark ("<", "#",
// "."); that is exact only while no character upper-cases to an ASCII
// character other than a letter.
TEST(FindNoCase, UpperCasingMakesNoAsciiMarks) {
    for (int cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string utf8;
        if (cp < 0x800) {
            utf8 = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        } else if (cp < 0x10000) {
            utf8 = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        } else {
            utf8 = {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
                    char(0x80 | (cp & 0x3F))};
        }
        for (const char c : UpperUtf8(utf8)) {
            const bool ascii_mark = static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z');
            ASSERT_FALSE(ascii_mark) << "U+" << std::hex << cp;
        }
    }
}

// The fast check of a line against the plain one: decode, upper-case each
// character alone, compare lengths and look for ASCII.
TEST(FindNoCase, FastStabilityCheckAgreesWithThePlainOne) {
    const auto plain = [](const std::string& text) {
        const auto* s = reinterpret_cast<const uint8_t*>(text.data());
        const int32_t n = int32_t(text.size());
        for (int32_t i = 0; i < n;) {
            const int32_t start = i;
            UChar32 cp;
            U8_NEXT(s, i, n, cp);
            if (cp < 0x80) continue;  // ASCII, or a stray byte that passes through
            const std::string upper = UpperUtf8(text.substr(size_t(start), size_t(i - start)));
            if (upper.size() != size_t(i - start)) return false;
            for (const char c : upper)
                if (static_cast<unsigned char>(c) < 0x80) return false;
        }
        return true;
    };
    // Bytes that make ASCII, Cyrillic, characters that grow or shrink (ß, ſ,
    // ı, ﬁ, ɐ) and stray bytes, in random mixtures.
    const std::vector<std::string> pieces = {"a", " ", "<", "\xD0", "\xD1", "\x80", "\xBF", "\x90", "я", "Ё", "ё",
                                             "ß", "ſ", "ı", "ﬁ", "ɐ", "é", "\xC3", "\xE2\x82", "\xFF", "\xEF\xAC"};
    uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return size_t(state >> 33);
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const size_t length = next() % 40;
        for (size_t k = 0; k < length; ++k) text += pieces[next() % pieces.size()];
        ASSERT_EQ(UpperKeepsAsciiPositions(text), plain(text)) << testing::PrintToString(text);
    }
}

TEST(LineTexts, SplitJoinAndSubtract) {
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

TEST(CuttingPrimitives, CountFromOne) {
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

TEST(FileNameWithoutExt, CutsOnlyTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\site\\index.html", "C:\\site\\index"}, {"a.b.htm", "a.b"},      {".htaccess", ""},
        {"README", "README"},             {"/site/news/index.html", "index"}, {"/site/old.index.htm", "old.index"},
        {"/site.d/page", "page"},         {"c:page.htm", "c:page"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(FileNameWithoutExt(path), name) << path;
}

TEST(Trim, RemovesControlCharactersAndBlanks) {
    EXPECT_EQ(Trim(" \t\x01 a b \r\x1f"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
}

}  // namespace
}  // namespace lm
