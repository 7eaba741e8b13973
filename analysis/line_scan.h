#pragma once
// The speed machinery of the line reading. One pass over a line finds every
// "<" with the first ">" after it and the marks the rules look for; from
// those positions the tags of one table are planned on the line as it stands.
// Where cutting the tags out one after another could join the text around a
// cut into a new tag, the plan gives up and the tags are cut out in one walk
// instead. Names are matched with the letter case of A to Z ignored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace lm {

// A position in a line. Positions are kept for every "<" of a line, so a
// line of millions of tags costs four bytes for each; a line too long for
// them (past 4 GiB) is not scanned, and is read the long way.
using LinePos = std::uint32_t;

// A tag of a line: from its "<" to its ">", both included (0-based).
struct TagSpan {
    LinePos Begin, End;
};

// A tag of one table in a line: the row of the table, and where it stands.
struct TagCut {
    LinePos Row;
    TagSpan Span;
};

// The "<" and tag names of one table ("<A", "<FORM", ...), in upper case and row order.
class TagTable {
public:
    explicit TagTable(std::vector<std::string_view> open_tags);
    // The row whose "<" and tag name stand at `at` in `s` (the earlier row
    // first), or npos. Nothing is required after the name. Asked at every
    // "<" of every line, so most answers come from the first letter alone.
    size_t RowAt(std::string_view s, size_t at) const {
        if (at + 1 >= s.size() || !m_starts[static_cast<unsigned char>(s[at + 1])]) return npos;
        for (size_t row = 0; row < m_open_tags.size(); ++row)
            if (MatchesNoCaseAt(s, at, m_open_tags[row])) return row;
        return npos;
    }
    // The length of its longest "<" and tag name.
    size_t Longest() const { return m_longest; }

    static constexpr size_t npos = std::string_view::npos;

private:
    std::vector<std::string_view> m_open_tags;
    std::array<bool, 256> m_starts{};  // the letters a tag name can start with, in either case
    size_t m_longest = 0;
};

// What one pass over a line found.
struct LineScan {
    static constexpr LinePos kNoClose = UINT32_MAX;
    std::vector<LinePos> Opens;   // every "<" of the line
    std::vector<LinePos> Closes;  // for each of them, the first ">" at or after it (kNoClose when none)
    size_t LastClose = std::string_view::npos;  // the last ">" of the line
    bool Hash = false;  // the line holds a "#"
    bool Dot = false;   // the line holds a "."
    bool Complete = true;  // false for a line too long for LinePos: nothing else holds
};
void ScanLine(std::string_view line, LineScan& scan);

// Plans the tags of one table in `line`: earliest first (the earlier row on a
// tie), each from its "<" to the first ">" after it, as cutting them out one
// after another and searching the line afresh would find them. `taken` are
// the tags of another table cut out of the line before (in order), which this
// table does not see. False when a cut could join the text around it into a
// new tag: then the line has to be cut as the rules say (CutTags).
bool PlanTags(std::string_view line, const LineScan& scan, const std::vector<TagCut>& taken, const TagTable& table,
              std::vector<TagCut>& out);

// Cuts the tags of one table out of `line`, earliest first (the earlier row
// on a tie), each up to the first ">" after it, exactly as searching the line
// afresh after every cut would, in one walk; `take` gets the row and the tag
// text (which holds until the next call). `kept` and `joint` are buffers
// reused from line to line.
void CutTags(std::string& line, const TagTable& table, std::string& kept, std::string& joint,
             const std::function<void(size_t row, std::string_view tag)>& take);

}  // namespace lm
