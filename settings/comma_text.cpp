/*
 * Converts between a list of texts and its one-line comma form. CommaTextToList walks the text
 * once with a single position, reading each entry either as a quoted run, where a doubled quote
 * stands for one quote, or as a bare run that stops at a blank or a comma. ListToCommaText quotes
 * exactly the entries that NeedsQuotes picks, so that the reader splits them back into the same
 * entries.
 */
#include "settings/comma_text.h"

namespace lm {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

bool NeedsQuotes(std::string_view entry) {
    for (const char c : entry) {
        if (IsBlank(c) || c == '"' || c == ',') return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> CommaTextToList(std::string_view text) {
    std::vector<std::string> entries;
    const size_t n = text.size();
    size_t pos = 0;
    bool first = true;
    auto skip_blanks = [&] {
        while (pos < n && IsBlank(text[pos])) ++pos;
    };
    while (pos < n) {
        // A separating comma is only consumed after the first entry. A leading comma therefore
        // reaches the bare-run branch, which stops at once: ",a" reads as an empty entry and then
        // "a".
        if (!first && text[pos] == ',') ++pos;
        skip_blanks();
        if (pos < n && text[pos] == '"') {
            ++pos;
            std::string entry;
            // A quote that is never closed takes the rest of the text into the entry.
            while (pos < n) {
                if (text[pos] == '"') {
                    if (pos + 1 < n && text[pos + 1] == '"') {
                        entry += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;  // the closing quote
                    break;
                }
                entry += text[pos++];
            }
            entries.push_back(std::move(entry));
        } else if (pos < n) {
            const size_t start = pos;
            while (pos < n && !IsBlank(text[pos]) && text[pos] != ',') ++pos;
            entries.emplace_back(text.substr(start, pos - start));
        } else if (!first) {
            // A trailing comma stands for one more, empty, entry.
            entries.emplace_back();
        }
        first = false;
        skip_blanks();
    }
    return entries;
}

std::string ListToCommaText(const std::vector<std::string>& entries) {
    // Without the quotes a single empty entry would read back as no entry at all.
    if (entries.size() == 1 && entries.front().empty()) return "\"\"";
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += ',';
        const std::string& entry = entries[i];
        if (!NeedsQuotes(entry)) {
            text += entry;
            continue;
        }
        text += '"';
        for (const char c : entry) {
            if (c == '"') text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

}  // namespace lm
