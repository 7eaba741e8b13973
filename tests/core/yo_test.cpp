/*
 * Tests the ё check: a dictionary of two word lists (error words in their "е" spelling and
 * doubtful words), case folding, Windows-1251 conversion, the per-page word collector, and the
 * report built over a list of pages. Dict() builds the dictionary once and every test reads that
 * one instance. CheckPages wraps a list of paths into a ScannedSite and CheckOptions and runs
 * YoCheck over them. PlainPageWords is a slow, direct reading of a page into lines and words. The
 * random-page test compares both the collector's words and the check's findings against it. The
 * YoCheckSite fixture also counts progress steps, expecting one per page.
 */
#include "checks/yo_check.h"
#include "checks/yo_dictionary.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "support/temp_site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace lm {
namespace {

using test::TempSite;

// Built on the first call through a function-local static, so the large tables are built once and
// every later test gets the same instance.
const YoDictionary& Dict() {
    static const YoDictionary dict = BuildYoDictionary();
    return dict;
}

// The ё check over pages given by their full paths: the site folder is
// `folder_text` and each page's caption its whole path when that is "".
Report CheckPages(const std::vector<std::string>& paths, bool doubtful, bool windows1251, const ProgressStep& step = {},
                  const std::string& folder_text = "") {
    // Each caption drops the first folder_text.size() bytes of its path, so each path is expected
    // to start with the folder. For example, folder "/home/site/" and path "/home/site/a.htm" give
    // the caption "a.htm". With the default "", the whole path stays. Sizes are left unmeasured.
    ScannedSite site{folder_text, {}, {}, {}};
    for (const std::string& path : paths) site.Pages.push_back({path.substr(folder_text.size()), kSizeNotMeasured, {}});
    // Only Doubtful and Encoding are set; every other option keeps its default.
    CheckOptions options;
    options.Doubtful = doubtful;
    options.Encoding = windows1251 ? PageEncoding::Windows1251 : PageEncoding::Utf8;
    // The step is handed through unchanged; YoCheckSite::Run counts its calls.
    return YoCheck(site, options, Dict(), step);
}

TEST(YoDictionary, LoadsBothTablesWithEntriesInTheirESpelling) {
    const YoDictionary& dict = Dict();
    // The counts of the pinned package version after the filters of the generator.
    EXPECT_EQ(dict.DoubtfulWords.Count(), 145);
    EXPECT_EQ(dict.YoWords.Count(), 106293);

    // The first and last doubtful entries pin the order the list keeps its words in.
    EXPECT_EQ(dict.DoubtfulWords.At(0), "акушер");
    EXPECT_EQ(dict.DoubtfulWords.At(144), "щеки");
    // Both lists store only "е" spellings, so neither may hold any "ё" or "Ё".
    for (const YoWordList* list : {&dict.YoWords, &dict.DoubtfulWords}) {
        for (int i = 0; i < list->Count(); ++i) {
            const std::string_view word = list->At(i);
            ASSERT_EQ(word.find("ё"), std::string_view::npos) << word;
            ASSERT_EQ(word.find("Ё"), std::string_view::npos) << word;
        }
    }
    // No word may be both an error and a doubtful word.
    for (int i = 0; i < dict.DoubtfulWords.Count(); ++i) {
        // IndexOf gives -1 for a word the list does not hold.
        EXPECT_EQ(dict.YoWords.IndexOf(dict.DoubtfulWords.At(i)), -1) << dict.DoubtfulWords.At(i);
    }
}

// One word, with whether each of the two lists should find it.
struct LookupCase {
    const char* Word;
    bool InYoWords;
    bool InDoubtfulWords;
};

TEST(YoDictionary, Lookups) {
    const LookupCase cases[] = {
        {"актер", true, false},
        {"актёр", false, false},     // lists hold "е" spellings only
        {"Актер", true, false},
        {"АКТЕР", true, false},
        {"ЕлКа", true, false},
        {"черный", true, false},
        {"Ежикова", true, false},    // a table word with a capital Ё
        {"ЕЖИКОВА", true, false},
        {"все", false, true},
        {"Все", false, true},
        {"всё", false, false},
        {"черных", false, true},     // in the package too, but doubtful wins
        {"артемов", false, false},   // the package calls it unsafe
        {"спек", false, false},      // right with "ё" only in lower case
        {"акте", false, false},
        {"", false, false},
        {"actor", false, false},
        {"\xD0", false, false},      // a cut sequence
        {"\xFF\xD0\x95", false, false},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.Word);
        // Lookups ignore case ("Актер", "АКТЕР", "ЕлКа" all hit) but not the е/ё difference.
        // Ill-formed UTF-8 simply misses.
        EXPECT_EQ(Dict().YoWords.IndexOf(c.Word) >= 0, c.InYoWords);
        EXPECT_EQ(Dict().DoubtfulWords.IndexOf(c.Word) >= 0, c.InDoubtfulWords);
    }
    // Case variants resolve to the same index, so the word is folded before the lookup rather than
    // stored in several spellings.
    EXPECT_EQ(Dict().YoWords.IndexOf("Актер"), Dict().YoWords.IndexOf("актер"));
}

TEST(YoDictionary, WordListEqualEntriesMergeAndTheFirstStays) {
    YoWordList list;
    // Eleven additions give six entries: 0 "Белозерском" (its two repeats merge into it, and the
    // capital stays), 1 "двухведерная" (the capitals merge), 2 "двухвёдерная", 3 "ёж" (plus "Ёж"),
    // 4 "еж", 5 "Abc" (plus "aBC").
    for (const char* word : {"Белозерском", "белозерском", "двухведерная", "ДВУХВЕДЕРНАЯ", "двухвёдерная",
                             "Белозерском", "ёж", "Ёж", "еж", "Abc", "aBC"}) {
        list.Add(word);
    }
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.At(0), "Белозерском");
    EXPECT_EQ(list.IndexOf("БЕЛОЗЕРСКОМ"), 0);
    EXPECT_EQ(list.IndexOf("двухведерная"), 1);
    EXPECT_EQ(list.IndexOf("ДвухвЁдерная"), 2);  // "е" and "ё" stay apart
    EXPECT_EQ(list.IndexOf("ЁЖ"), 3);
    EXPECT_EQ(list.IndexOf("Еж"), 4);
    EXPECT_EQ(list.IndexOf("ABC"), 5);
    // Only whole words match; a longer word sharing the start is not found.
    EXPECT_EQ(list.IndexOf("белозерскому"), -1);
}

TEST(YoDictionary, WordListGrowsAndClearsWithoutLeavingStaleEntries) {
    YoWordList list;
    auto fill = [&list](int count, const std::string& stem) {
        for (int i = 0; i < count; ++i) {
            // Add returns false for a word already present in any case, so fill stops at the first
            // repeat and reports it.
            if (!list.Add(stem + std::to_string(i))) return false;
        }
        return true;
    };
    // Enough entries to make the table grow several times.
    ASSERT_TRUE(fill(5000, "слово"));
    // "СЛОВО0" folds to "слово0", which is already there, so it is refused and the count stays
    // 5000.
    EXPECT_FALSE(fill(1, "СЛОВО"));
    EXPECT_EQ(list.Count(), 5000);
    // Indexes follow the order of addition, whatever case the lookup uses.
    EXPECT_EQ(list.IndexOf("Слово4999"), 4999);

    // A table that stays big after a few entries is cleared entry by entry;
    // re-adding the same words must find every slot free again.
    for (int round = 0; round < 2; ++round) {
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.IndexOf("слово0"), -1);
        // All 1500 words must add as new. A slot left filled by the earlier round would make Add
        // refuse a word or IndexOf find an old one.
        ASSERT_TRUE(fill(1500, "кот")) << round;
        EXPECT_EQ(list.Count(), 1500);
        EXPECT_EQ(list.IndexOf("Кот1499"), 1499);
    }
}

TEST(YoDictionary, FoldYoCaseLowersRussianAndLatinCapitalsOnly) {
    // Only the Russian capitals А–Я and Ё and the ASCII capitals are lowered.
    EXPECT_EQ(FoldYoCase("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), "абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    EXPECT_EQ(FoldYoCase("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), "абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    // Other Cyrillic letters and Latin letters with marks pass unchanged.
    EXPECT_EQ(FoldYoCase("AZaz09ЇÄ"), "azaz09ЇÄ");
    // An ill-formed byte is kept as is, and folding goes on with the well-formed sequence after
    // it.
    EXPECT_EQ(FoldYoCase("\xD0\xD0\x90"), "\xD0\xD0\xB0");
}

struct CodePageCase {
    std::string Input;
    std::string Expected;
};

TEST(Codepage, Windows1251ConvertsEveryHighByteAndKeepsAscii) {
    const CodePageCase cases[] = {
        {"abc 09\t<>", "abc 09\t<>"},
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\x88\xB9\xAB\xBB", "€№«»"},
        {"\x98", "\xC2\x98"},  // the one byte the code page leaves unassigned
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const CodePageCase& c : cases) {
        // ASCII bytes, NUL included, pass through unchanged; each high byte becomes its UTF-8
        // character.
        EXPECT_EQ(Windows1251ToUtf8(c.Input), c.Expected);
    }
}

struct FileCase {
    // Name serves both as the file's name and as the trace label. Expected is the comma-joined
    // list of the page's distinct words.
    const char* Name;
    std::string Bytes;
    bool Windows1251;
    std::string Expected;
};

// Case by case: a word repeated in another case keeps its first spelling. A word followed directly
// by ".," is dropped, so "т.д.,\nд" keeps т, loses the first д, and still finds д on the next
// line. Other scripts, digits and "_" break words: "abcДом1дом їжак_Ёж" gives Дом (дом merges),
// жак and Ёж. Results sort with "е" before "ё" and ignore case.
TEST(YoCheck, CheckYoFileCollectsTheDistinctWordsInOrder) {
    const FileCase cases[] = {
        {"first_spelling_kept", "Еще раз ещё\r\nеще ЕЩЕ Раз", false, "Еще,ещё,раз"},
        {"abbreviation", "и т.д., и т.п.", false, "и,п,т"},
        {"abbreviation_at_line_end", "т.д.,\nд", false, "д,т"},
        {"guillemets_and_dashes", "«елка»—ёлка-палка", false, "елка,ёлка,палка"},
        {"character_reference", "в&#1105;дра", false, "в,дра"},
        {"ctrl_z_ends_file", "один\x1A" "два\r\nтри", false, "один"},
        {"cr_only_lines", "кот\rкит\rкот.", false, "кит,кот"},
        {"trimmed_line_end", "\t слово\x01 \x1F", false, "слово"},
        {"not_letters", "abcДом1дом їжак_Ёж", false, "Дом,Ёж,жак"},
        {"invalid_utf8", "до\xFFм \xD0\xB5\xD0", false, "до,е,м"},
        {"collation_order", "ёж елка Яблоко арбуз Бубен", false, "арбуз,Бубен,ёж,елка,Яблоко"},
        {"e_before_yo", "всё все Всё", false, "все,всё"},
        {"windows_1251", "\xC5\xF9\xE5 \xB8\xEB\xEA\xE0, \xE5\xF9\xE5", true, "ёлка,Еще"},
        {"windows_1251_read_as_utf8", "\xC5\xF9\xE5 \xB8\xEB\xEA\xE0", false, ""},
        {"utf8_read_as_windows_1251", "елка", true, "Р"},  // each lead byte reads as Р
        {"empty", "", false, ""},
        {"blank_lines", "\r\n \r\n\t\n", false, ""},
    };
    TempSite site;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The path that site.Write returns is passed straight to the check.
        EXPECT_EQ(CheckYoFile(site.Write(std::string(c.Name) + ".htm", c.Bytes), c.Windows1251), c.Expected);
    }
}

TEST(YoCheck, CheckYoFileUnreadablePagesGiveNothing) {
    TempSite site;
    // A page that cannot be opened gives an empty result rather than an error.
    EXPECT_EQ(CheckYoFile(site.Path("missing.htm"), false), "");
    EXPECT_EQ(CheckYoFile(site.MakeDir("folder.htm"), false), "");  // opens, but reading fails
}

TEST(YoCheck, CheckYoFileLongLinesAndManyWords) {
    TempSite site;
    std::string text;
    std::vector<std::string> expected;
    // Two-letter words, all distinct, on one line longer than any read buffer.
    const std::string letters = "абвгдежзиклмнопрстуфхцчшщъыьэюя";
    // letters holds 31 letters of two UTF-8 bytes each, so stepping by 2 bytes picks whole
    // letters. That makes 31 × 31 = 961 distinct words, already in sorted order. A hundred rounds
    // at 5 bytes each make a single line of 480,500 bytes.
    for (size_t i = 0; i < letters.size(); i += 2) {
        for (size_t j = 0; j < letters.size(); j += 2) {
            expected.push_back(letters.substr(i, 2) + letters.substr(j, 2));
        }
    }
    for (int round = 0; round < 100; ++round) {
        for (const std::string& word : expected) text += word + ' ';
    }
    std::string joined;
    for (const std::string& word : expected) joined += (joined.empty() ? "" : ",") + word;
    EXPECT_EQ(CheckYoFile(site.Write("long.htm", text), false), joined);
    // The collector's order can equal expected here only because the words are first met in the
    // order they sort.
    EXPECT_EQ(CollectYoWords(site.Path("long.htm"), false), expected);
}

TEST(YoCheck, PageWordsReusedAcrossPagesKeepsNothingOfTheLastPage) {
    TempSite site;
    YoPageWords words;
    // Collect returns the page's words sorted without regard to case, each in its first spelling.
    EXPECT_EQ(words.Collect(site.Write("a.htm", "Кот и ПЕС"), false), (std::vector<std::string>{"и", "Кот", "ПЕС"}));
    // FoldedWords gives the folded forms of the last Collect, in the same order.
    EXPECT_EQ(words.FoldedWords(), (std::vector<std::string>{"и", "кот", "пес"}));
    // The second page gives only its own words; nothing of a.htm carries over.
    EXPECT_EQ(words.Collect(site.Write("b.htm", "пес кот"), false), (std::vector<std::string>{"кот", "пес"}));
    EXPECT_TRUE(words.Collect(site.Path("missing.htm"), false).empty());
}

// The words of a page read the plain way, one character at a time through
// ICU, each with the line it is first met on: the reference the collector's
// byte scanning and the check's answer tables must agree with.
struct PlainWord {
    // The word as first spelled on the page, with its 1-based line number.
    std::string Word;
    int Line = 0;
};

std::vector<PlainWord> PlainPageWords(std::string bytes, bool windows1251) {
    // Everything from the first Ctrl-Z on is ignored; with no Ctrl-Z, find gives npos and substr
    // keeps the whole page.
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            line += bytes[i];
            continue;
        }
        // CR LF counts as one break; a lone CR or a lone LF each counts as one.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    // The last line is kept even when empty; it then adds no words.
    lines.push_back(line);
    std::vector<PlainWord> words;
    std::set<std::string> seen;
    for (size_t l = 0; l < lines.size(); ++l) {
        std::string text = lines[l];
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.pop_back();
        // Bytes up to 32 are cut from both ends. On an all-blank line, find_if gives end(), and
        // min keeps the erase within the string.
        text.erase(0, std::min(text.size(), size_t(std::find_if(text.begin(), text.end(), [](char c) {
                                                       return static_cast<unsigned char>(c) > 32;
                                                   }) - text.begin())));
        // Conversion happens after trimming; the trimmed bytes are ASCII, which the conversion
        // leaves as they are.
        if (windows1251) text = Windows1251ToUtf8(text);
        std::string word;
        auto collect = [&] {
            // seen spans the whole page, so a word met again, in any case and on any line, keeps
            // its first spelling and line.
            if (!word.empty() && seen.insert(FoldYoCase(word)).second) words.push_back({word, int(l) + 1});
            word.clear();
        };
        for (size_t i = 0; i < text.size();) {
            const size_t at = i;
            const int32_t c = NextUtf8Char(text, i);
            // 0x410–0x44F covers А through я, and 0x401 and 0x451 are Ё and ё. Any other
            // character, other Cyrillic included, ends the word.
            if ((c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451) {
                word.append(text, at, i - at);
            } else if (c == '.' && i < text.size() && text[i] == ',') {
                word.clear();
            } else {
                collect();
            }
        }
        collect();
    }
    return words;
}

// Random pages of the pieces that matter: letters of both cases, dictionary
// words, abbreviations, other scripts, ill-formed UTF-8, Windows-1251 bytes,
// every line end and Ctrl-Z.
std::string RandomPage(std::mt19937& rng, size_t pieces) {
    static const std::vector<std::string> kPieces = {
        "еще", "Еще", "ЕЩЕ", "ещё", "елка", "ЕлКа", "Ёлка", "черный", "актер", "все", "Все", "небо", "ежик",
        "Артемовичу", "артемовичами", "АРТЕМОВИЧАМИ", "аудиомонтажер", "Аэрогеосъемок", "общераспространенностью", "а", "Я", "ё", "Ё", "я", "п", "р",
        "т.д.,", ".,", ".", ",", " ", " ", " ", "  ", "\t", "\r", "\n", "\r\n", "\x1A", "<p>", "&#1105;", "«", "»",
        "—", "abc", "Z", "9", "ї", "Ѐ", "ѐ", "Ґ", "\xFF", "\xD0", "\xD1", "\x80", "\xB5", "\xD0\xD0\x95",
        "\xE0\xA4", "\xF0\x90", "\xED\xA0\x80", std::string(1, '\0'), "\xE5\xF9\xE5", "\xC5\xEB\xEA\xE0",
        "\xE2\xF1\xE5", "\xA8\xB8", "\x98"};
    std::string page;
    // Each piece is picked by rng() modulo the table size, so pages may hold any mix and length.
    for (size_t i = 0; i < pieces; ++i) page += kPieces[rng() % kPieces.size()];
    return page;
}

TEST(YoCheck, WordsAgreeWithAPlainReadingOfRandomPages) {
    TempSite site;
    // A fixed seed makes every run write the same pages.
    std::mt19937 rng(20261217);
    std::vector<std::string> pages, paths;
    // 300 short pages of 0 to 199 pieces each, some of them empty.
    for (int i = 0; i < 300; ++i) pages.push_back(RandomPage(rng, rng() % 200));
    // Lines and words across the reads of 64 KiB.
    pages.push_back(RandomPage(rng, 40000));
    // After 65535 bytes of "x", the following two-byte sequence starts on the last byte of the
    // first 64 KiB and ends past it. The 65534 spaces then push the last words past the next read.
    pages.push_back(std::string(65535, 'x') + "\xD0\xB5\xD1\x89\xD0\xB5 " + std::string(65534, ' ') + "черный\r\nеще");
    for (size_t i = 0; i < pages.size(); ++i) paths.push_back(site.Write("p" + std::to_string(i) + ".htm", pages[i]));

    // The same bytes are checked under both encodings.
    for (const bool windows1251 : {false, true}) {
        SCOPED_TRACE(windows1251 ? "Windows-1251" : "UTF-8");
        std::vector<std::string> expected_findings;
        for (size_t i = 0; i < pages.size(); ++i) {
            const std::vector<PlainWord> plain = PlainPageWords(pages[i], windows1251);
            // Both lists are sorted before comparing, since only the set of words is checked here.
            std::vector<std::string> expected, collected = CollectYoWords(paths[i], windows1251);
            for (const PlainWord& w : plain) expected.push_back(w.Word);
            std::sort(expected.begin(), expected.end());
            std::sort(collected.begin(), collected.end());
            ASSERT_EQ(collected, expected) << "page " << i;
            for (const PlainWord& w : plain) {
                const std::string where = " p" + std::to_string(i) + ":" + std::to_string(w.Line) + " " + w.Word;
                // The expected findings are built from the plain reading: each word either list
                // holds, tagged with the line it was first met on.
                if (Dict().YoWords.IndexOf(w.Word) >= 0) expected_findings.push_back("yo-word" + where);
                if (Dict().DoubtfulWords.IndexOf(w.Word) >= 0) expected_findings.push_back("doubtful-word" + where);
            }
        }
        std::vector<std::string> findings;
        // Doubtful is on, so both kinds of finding are reported.
        const Report report = CheckPages(paths, true, windows1251);
        for (size_t k = 0; k < report.Findings.size(); ++k) {
            const Finding f = report.Findings[k];
            // Each page path loses the site root and its 4-byte ".htm" ending, leaving "p<i>" to
            // match the expected keys.
            findings.push_back(std::string(FindingKindName(f.Kind)) + " " +
                               std::string(f.Page.substr(site.Root().size(), f.Page.size() - site.Root().size() - 4)) +
                               ":" + std::to_string(f.Line) + " " + std::string(f.Entry));
        }
        std::sort(findings.begin(), findings.end());
        std::sort(expected_findings.begin(), expected_findings.end());
        EXPECT_EQ(findings, expected_findings);
        // The comparison would also pass if no page held a dictionary word, so at least one
        // finding is required.
        EXPECT_FALSE(findings.empty());
    }
}

TEST(YoCheck, ReportOfManyWordsAnswersStayRightWhenTheTableOfKnownWordsStartsOver) {
    // More distinct words than the check keeps answers for, short and long,
    // with dictionary words before and after, and again on the next page.
    const std::string letters = "абвгдежзиклмнопрстуфхцчшщыэюя";
    std::string text = "еще аудиомонтажер\n";
    // 70000 words give 140,000 distinct ones. Each is "ъ" plus four letters, which are n written
    // in base 29, lowest digit first. Since 29^4 is over 70000, no two words are equal. For n = 30
    // the word is "ъббаа".
    for (size_t n = 0; n < 70000; ++n) {
        // No word of the dictionary starts with ъ.
        std::string word = "ъ";
        for (size_t k = n, i = 0; i < 4; ++i, k /= 29) word += letters.substr(k % 29 * 2, 2);
        text += word + " " + word + "ство" + word + " ";
    }
    // The dictionary words come after the many others, in capitals. The report must keep these
    // spellings.
    text += "\nЕЛКА Черный Еще\n";
    TempSite site;
    // The second page holds the same words in lower case, and its section must list them as
    // spelled there.
    const std::vector<std::string> pages = {site.Write("a.htm", text), site.Write("b.htm", "черный еще елка")};
    const std::vector<std::string> expected = {
        "Ошибочные слова с буквой «ё» на странице " + pages[0],
        "- аудиомонтажер",
        "- ЕЛКА",
        "- еще",
        "- Черный",
        "",
        "Ошибочные слова с буквой «ё» на странице " + pages[1],
        "- елка",
        "- еще",
        "- черный",
    };
    // Doubtful is off, so each page gets only an error section, and sections are separated by one
    // empty line.
    EXPECT_EQ(TextLines(CheckPages(pages, false, false)), expected);
}

class YoCheckSite : public ::testing::Test {
protected:
    std::vector<std::string> Run(bool check_doubtful) {
        int steps = 0;
        // The step lambda captures the counter by reference; the check calls it once per page,
        // even for an unreadable or clean page.
        auto lines = TextLines(CheckPages(m_pages, check_doubtful, false, [&] { ++steps; }));
        EXPECT_EQ(steps, int(m_pages.size()));
        return lines;
    }

    TempSite m_site;
    std::vector<std::string> m_pages;
};

TEST_F(YoCheckSite, SectionsPerPageInPageOrder) {
    // index.htm shows that words inside tag attributes and HTML comments are checked too.
    // clean.htm and missing.htm yield no section at all.
    m_pages = {
        m_site.Write("index.htm", "<p title=\"Еще\">Еще раз ещё, все елки и т.д.</p>\r\n<!-- актер -->"),
        m_site.Write("clean.htm", "Ёлка, всё и ещё."),
        m_site.Path("missing.htm"),
        m_site.Write("caps.htm", "ЕЛКА Ёлка"),
        m_site.Write("doubt.htm", "Все небо."),
    };
    const std::string& index = m_pages[0];
    const std::string& caps = m_pages[3];
    const std::string& doubt = m_pages[4];
    // Sections follow the page order; on each page the errors come before the doubtful words, and
    // each list is sorted.
    const std::vector<std::string> with_doubtful = {
        "Ошибочные слова с буквой «ё» на странице " + index,
        "- актер",
        "- елки",
        "- Еще",
        "",
        "Сомнительные слова с буквой «е»/«ё» на странице " + index,
        "- все",
        "",
        "Ошибочные слова с буквой «ё» на странице " + caps,
        "- ЕЛКА",
        "",
        "Сомнительные слова с буквой «е»/«ё» на странице " + doubt,
        "- Все",
        "- небо",
    };
    EXPECT_EQ(Run(true), with_doubtful);

    const std::vector<std::string> without_doubtful = {
        "Ошибочные слова с буквой «ё» на странице " + index,
        "- актер",
        "- елки",
        "- Еще",
        "",
        "Ошибочные слова с буквой «ё» на странице " + caps,
        "- ЕЛКА",
    };
    // Without doubtful words, doubt.htm has nothing left to report and no section.
    EXPECT_EQ(Run(false), without_doubtful);
}

TEST_F(YoCheckSite, NothingFoundGivesNoLines) {
    m_pages = {m_site.Write("a.htm", "Ёлка и всё"), m_site.Path("missing.htm")};
    EXPECT_TRUE(Run(true).empty());
    m_pages.clear();
    // No pages give no lines and, through Run, zero steps.
    EXPECT_TRUE(Run(true).empty());
}

TEST_F(YoCheckSite, ReadsWindows1251WhenAsked) {
    m_pages = {m_site.Write("cp.htm", "\xE5\xEB\xEA\xE0 \xE2\xF1\xE5")};  // елка все
    EXPECT_TRUE(Run(true).empty());  // taken as UTF-8 the bytes hold no letters
    const std::vector<std::string> expected = {
        "Ошибочные слова с буквой «ё» на странице " + m_pages[0],
        "- елка",
        "",
        "Сомнительные слова с буквой «е»/«ё» на странице " + m_pages[0],
        "- все",
    };
    EXPECT_EQ(TextLines(CheckPages(m_pages, true, true)), expected);
}

TEST_F(YoCheckSite, FindingsCarryTheLineWhereEachWordFirstOccurs) {
    // Lines: two empty ones (CR LF, then a lone CR), then three with words.
    m_pages = {m_site.Write("a.htm", "\r\n\rабв ежик все\nЕЖИК елка\r\nелка"), m_site.Write("b.htm", "ещё\nеще")};
    const Report report = CheckPages(m_pages, true, false);
    std::vector<std::string> found;
    for (size_t i = 0; i < report.Findings.size(); ++i) {
        const Finding f = report.Findings[i];
        found.push_back(std::string(FindingKindName(f.Kind)) + " " + std::string(f.Page.substr(m_site.Root().size())) +
                        ":" + std::to_string(f.Line) + " " + std::string(f.Entry) +
                        (f.Target.empty() ? "" : " -> " + f.Target));
    }
    // Findings of each page list the errors, then the doubtful words. Target is empty for them
    // all, so no " -> " is appended.
    EXPECT_EQ(found, (std::vector<std::string>{"yo-word a.htm:3 ежик", "yo-word a.htm:4 елка", "doubtful-word a.htm:3 все",
                                               "yo-word b.htm:2 еще"}));
}

TEST(YoCheck, ReportCaptionNamesTheFolder) {
    // An empty page list still yields a caption naming the folder, and a file name built from the
    // folder's last part.
    const Report report = CheckPages({}, false, false, {}, "/home/site/");
    EXPECT_EQ(report.Caption, "Проверка слов с буквой «ё» в /home/site/");
    EXPECT_EQ(report.FileName, "site-yo.txt");
    EXPECT_EQ(report.SaveTitle, "Сохранение отчёта о проверке буквы «ё»");
}

}  // namespace
}  // namespace lm
