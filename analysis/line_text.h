#pragma once
// Line texts: the fields of TPageLinks and the reports' lists hold their
// entries as one text. Splitting, a line break is CR LF, LF or CR, and an
// empty line between two breaks is an (empty) entry, while a break at the very
// end adds none; joining, every entry, the last one included, is followed by
// CR LF, and no entries give "".

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace lm {

std::vector<std::string> SplitLines(std::string_view text);
// The same entries as views into `text`.
std::vector<std::string_view> SplitLineViews(std::string_view text);
std::string JoinLines(const std::vector<std::string>& entries);

// Whether one of the entries of `text` equals `entry`.
bool HasLine(std::string_view text, std::string_view entry);

// Calls `on_entry` with each entry of a line text, in order, as
// SplitLineViews gives them, without building a list of them.
template <class OnEntry>
void ForEachEntry(std::string_view text, OnEntry&& on_entry) {
    // The next CR and the next LF are each searched for again only once the
    // walk has passed them, so a text of one kind of line end is still read once.
    const size_t n = text.size();
    size_t next_cr = 0, next_lf = 0;
    for (size_t start = 0; start < n;) {
        if (next_cr <= start && next_cr != n) next_cr = std::min(text.find('\r', start), n);
        if (next_lf <= start && next_lf != n) next_lf = std::min(text.find('\n', start), n);
        size_t end = std::min(next_cr, next_lf);
        on_entry(text.substr(start, end - start));
        if (end + 1 < n && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

}  // namespace lm
