#include <gtest/gtest.h>

#include "platform/collate.h"

namespace lm {
namespace {

TEST(Collate, CompareTextLocaleFirstDifferingCharacterDecides) {
    SetCollationLocale("ru_RU");
    EXPECT_LT(CompareTextLocale("a", "b"), 0);
    EXPECT_LT(CompareTextLocale("a", "A"), 0);       // lower case first in this collation
    EXPECT_LT(CompareTextLocale("aC", "Ab"), 0);     // decided at the first character, not by the whole word
    EXPECT_LT(CompareTextLocale("a", "ab"), 0);      // a beginning sorts first
    EXPECT_LT(CompareTextLocale("я", "a"), 0);       // Russian collation puts Cyrillic before Latin
    EXPECT_LT(CompareTextLocale("е", "ё"), 0);
    EXPECT_LT(CompareTextLocale("ё", "ж"), 0);
    EXPECT_LT(CompareTextLocale("_", "1"), 0);       // punctuation, then digits, then letters
    EXPECT_LT(CompareTextLocale("1", "a"), 0);
    EXPECT_EQ(CompareTextLocale("same", "same"), 0);
    EXPECT_GT(CompareTextLocale("\xFF", "\xFE"), 0);  // stray bytes by value...
    EXPECT_GT(CompareTextLocale("\xFE", "я"), 0);      // ...after every character
    EXPECT_LT(CompareTextLocale("x", "\xD0x"), 0);     // so the order stays transitive
    EXPECT_LT(CompareTextLocale("\xD0\xB0", "\xD0x"), 0);
    EXPECT_GT(CompareTextLocale("b", "a"), 0);
    SetCollationLocale(nullptr);
}

TEST(Collate, SecondarySortKeysIgnoreCaseButNotTheDiaeresis) {
    SecondarySortKeys keys("ru");
    auto key = [&](std::string_view text) {
        std::string out = "prefix";  // appended after what is there
        keys.Append(text, out);
        EXPECT_EQ(out.substr(0, 6), "prefix");
        return out.substr(6);
    };
    EXPECT_EQ(key("Ёлка"), key("ёлка"));
    EXPECT_LT(key("елка"), key("ёлка"));
    EXPECT_LT(key("ёлка"), key("ель"));  // "ё" is "е" until a later letter decides
    EXPECT_LT(key("ель"), key("жук"));
    EXPECT_EQ(key("a\xFF"), key("a\xEF\xBF\xBD"));  // an ill-formed byte is U+FFFD
}

}  // namespace
}  // namespace lm
