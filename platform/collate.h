#pragma once
// The case-sensitive, locale-aware text order of the reports' sorted lists:
// two texts are compared from their first differing character, whose order in
// the user's collation (ICU, the locale of the environment) decides; a text
// that is the beginning of another sorts first. Characters the collation
// cannot tell apart fall back to code-point order, so only equal texts compare
// equal; bytes that are no UTF-8 sort after all characters.

#include <memory>
#include <string>
#include <string_view>

namespace lm {

int CompareTextLocale(std::string_view a, std::string_view b);

// Uses the collation of the named ICU locale ("ru_RU", "en_US_POSIX") from now
// on instead of the environment's; an empty name goes back to the environment's.
void SetCollationLocale(const char* locale);

inline bool LessTextLocale(std::string_view a, std::string_view b) { return CompareTextLocale(a, b) < 0; }

// Sort keys of texts under one locale's collation at secondary strength, where
// letter case is ignored while "е" and "ё" stay apart: the byte order of two
// keys is the order of their texts. The collation is opened at the first key,
// on the thread that asks, since most runs never sort a word; one object
// serves one thread.
class SecondarySortKeys {
public:
    explicit SecondarySortKeys(std::string locale);
    ~SecondarySortKeys();
    SecondarySortKeys(const SecondarySortKeys&) = delete;
    SecondarySortKeys& operator=(const SecondarySortKeys&) = delete;

    // Appends the key of UTF-8 text (an ill-formed byte counts as U+FFFD) to
    // `out`; where the collation cannot be opened, the text's own bytes.
    void Append(std::string_view text, std::string& out);

private:
    struct Collator;
    std::string m_locale;
    std::unique_ptr<Collator> m_collator;
    bool m_opened = false;
};

}  // namespace lm
