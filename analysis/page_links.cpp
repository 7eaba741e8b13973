#include "analysis/page_links.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/markup.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/string_hash.h"
#include "platform/text.h"

namespace lm {

namespace {

// Tag names and attributes as the case-insensitive searches look for them:
// "<" and the tag name, " " and the attribute name and "=", in upper case.
struct LinkTag {
    std::string_view OpenTag;   // "<A"
    std::string_view LinkAttr;  // " HREF="
    std::string_view NameAttr;  // " NAME=", or empty for a tag without one
};

struct ResourceTag {
    std::string_view OpenTag;  // "<IMG"
    std::string_view Attr;     // " SRC="
};

constexpr std::string_view kIdAttr = " ID=";

constexpr LinkTag kLinkTags[] = {
    {"<A", " HREF=", " NAME="},
    {"<FORM", " ACTION=", " NAME="},
    {"<GO", " HREF=", ""},
};
constexpr size_t kFormRow = 1;

constexpr ResourceTag kResourceTags[] = {
    {"<BGSOUND", " SRC="}, {"<BODY", " BACKGROUND="}, {"<EMBED", " SRC="},       {"<IMG", " SRC="},
    {"<LINK", " HREF="},   {"<SCRIPT", " SRC="},      {"<TABLE", " BACKGROUND="}, {"<TD", " BACKGROUND="},
};

// Whether the upper-case ASCII pattern stands at `at` in `s`, letter case ignored.
bool MatchesAt(std::string_view s, size_t at, std::string_view upper_pattern) {
    if (s.size() - at < upper_pattern.size()) return false;
    for (size_t k = 0; k < upper_pattern.size(); ++k) {
        char c = s[at + k];
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (c != upper_pattern[k]) return false;
    }
    return true;
}

// The working copy of one line: the keyword searches take the fast path as
// long as upper-casing keeps its byte positions, which is worked out again
// only when the line changes.
class WorkLine {
public:
    void Reset(std::string_view text) {
        m_text.assign(text);
        m_state = State::Unknown;
    }
    const std::string& Text() const { return m_text; }
    bool KeepsPositions() {
        if (m_state == State::Unknown) m_state = UpperKeepsAsciiPositions(m_text) ? State::Keeps : State::Moves;
        return m_state == State::Keeps;
    }
    // Upper-casing never makes an ASCII character other than a letter, so a
    // keyword that starts with one cannot be found in a line that lacks it:
    // such lines need no further look.
    bool MayHold(std::string_view upper_pattern) const {
        const char first = upper_pattern[0];
        return (first >= 'A' && first <= 'Z') || m_text.find(first) != std::string::npos;
    }
    // Puts `text` in place of the line (and the old line into `text`); unless
    // the text is known to keep positions, that is worked out again when asked.
    void Swap(std::string& text, bool keeps_positions) {
        m_text.swap(text);
        m_state = keeps_positions ? State::Keeps : State::Unknown;
    }
    size_t Find(std::string_view upper_pattern) {
        return MayHold(upper_pattern) ? FindNoCaseAscii(m_text, upper_pattern, KeepsPositions()) : 0;
    }
    std::string FindTag(std::string_view upper_open_tag) {
        return MayHold(upper_open_tag) ? FindTagIn(m_text, upper_open_tag, KeepsPositions()) : std::string();
    }
    // Removes `count` characters from position `pos` (1-based); nothing when pos is out of range.
    void Erase(size_t pos, size_t count) {
        if (pos < 1 || pos > m_text.size()) return;
        count = std::min(count, m_text.size() - (pos - 1));
        const bool same_characters = CutKeepsCharacters(pos - 1, count);
        m_text.erase(pos - 1, count);
        if (!same_characters) m_state = State::Unknown;
    }

private:
    enum class State { Unknown, Keeps, Moves };
    static bool IsAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }

    // Cutting out a run that begins and ends with ASCII leaves the other
    // characters as they were, unless ill-formed bytes on both sides of the cut
    // could join into a new character: then the answer is worked out afresh.
    bool CutKeepsCharacters(size_t begin, size_t count) const {
        if (count == 0) return true;
        const size_t end = begin + count;
        if (!IsAsciiByte(m_text[begin]) || !IsAsciiByte(m_text[end - 1])) return false;
        // A new character could only form where the cut leaves a continuation byte
        // right after bytes that may start a character.
        const auto after = static_cast<unsigned char>(end < m_text.size() ? m_text[end] : 0);
        return begin == 0 || end == m_text.size() || IsAsciiByte(m_text[begin - 1]) || after < 0x80 || after >= 0xC0;
    }

    std::string m_text;
    State m_state = State::Unknown;
};

// An unsorted list of unique, non-empty texts in order of first addition,
// each with the line it was first added from.
class UniqueList {
public:
    // Empties the list and keeps its memory for the next page; a large table
    // of slots is let go, so a small page after a large one stays cheap.
    void Clear() {
        m_items.clear();
        m_arena.clear();
        if (m_slots.size() > 4096) m_slots = {};
        else std::fill(m_slots.begin(), m_slots.end(), 0);
    }
    void Add(std::string_view value, int line) {
        if (value.empty()) return;
        if (2 * (m_items.size() + 1) > m_slots.size()) Grow();
        const size_t hash = StringHash{}(value);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = m_slots[i];
            if (slot == 0) {
                // New: its bytes join the page's arena; views of it are made at the end only.
                m_items.push_back({m_arena.size(), value.size(), hash, line});
                m_arena.append(value);
                m_slots[i] = uint32_t(m_items.size());
                return;
            }
            const Item& item = m_items[slot - 1];
            if (item.Hash == hash && View(item) == value) return;
        }
    }
    // The kept entries as a line text, and their lines into `lines`.
    template <class Keep>
    std::string Join(Keep keep, std::vector<int>& lines) const {
        std::string out;
        lines.clear();
        lines.reserve(m_items.size());
        for (const Item& item : m_items) {
            const std::string_view value = View(item);
            if (!keep(value)) continue;
            out += value;
            out += "\r\n";
            lines.push_back(item.Line);
        }
        return out;
    }

private:
    struct Item {
        size_t Offset, Size, Hash;
        int Line;
    };
    std::string_view View(const Item& item) const { return std::string_view(m_arena).substr(item.Offset, item.Size); }
    // An open-addressing table of item numbers (0 = free), at most half full.
    void Grow() {
        m_slots.assign(std::max<size_t>(16, m_slots.size() * 2), 0);
        const size_t mask = m_slots.size() - 1;
        for (size_t k = 0; k < m_items.size(); ++k) {
            size_t i = m_items[k].Hash & mask;
            while (m_slots[i] != 0) i = (i + 1) & mask;
            m_slots[i] = uint32_t(k + 1);
        }
    }

    std::vector<Item> m_items;
    std::vector<uint32_t> m_slots;
    std::string m_arena;  // the bytes of every entry, one after another
};

// One step of the two-state machine shared by the script and server-script flags:
// `open` and `close` are the positions of the first opening and closing marks (0 = absent).
bool NextBlockState(bool inside, size_t open, size_t close) {
    if (inside) {
        if (close == 0) return true;
        if (open == 0) return false;
        return !(close > open);
    }
    if (open == 0) return false;
    if (close == 0) return true;
    return !(open < close);
}

// The longest "<" and tag name of a table.
template <class Row, size_t N>
constexpr size_t LongestOpenTag(const Row (&rows)[N]) {
    size_t longest = 0;
    for (const Row& row : rows) longest = std::max(longest, row.OpenTag.size());
    return longest;
}

// The letters a tag name of the table can start with, in either case.
template <class Row, size_t N>
constexpr std::array<bool, 256> StartLettersOf(const Row (&rows)[N]) {
    std::array<bool, 256> letters{};
    for (const Row& row : rows) {
        const unsigned char c = static_cast<unsigned char>(row.OpenTag[1]);
        letters[c] = letters[c | 0x20] = true;
    }
    return letters;
}
constexpr std::array<bool, 256> kResourceStarts = StartLettersOf(kResourceTags);
constexpr std::array<bool, 256> kLinkStarts = StartLettersOf(kLinkTags);
const std::array<bool, 256>& TagStartLetters(const ResourceTag (&)[std::size(kResourceTags)]) { return kResourceStarts; }
const std::array<bool, 256>& TagStartLetters(const LinkTag (&)[std::size(kLinkTags)]) { return kLinkStarts; }

// The tag text of the row whose tag comes first in the line (earlier row on a
// tie), as a view that holds until the line changes (into `storage` when the
// slow search had to make a copy).
template <class Row, size_t N>
const Row* FirstTag(WorkLine& line, const Row (&rows)[N], std::string& storage, std::string_view& text, size_t& pos) {
    const Row* best = nullptr;
    if (!line.KeepsPositions()) {
        // Upper-casing moves positions in this line: each row's search as it stands.
        for (const Row& row : rows) {
            std::string t = line.FindTag(row.OpenTag);
            if (t.empty()) continue;
            const size_t p = FindExact(line.Text(), t);
            if (!best || p < pos) {
                best = &row;
                pos = p;
                storage = std::move(t);
            }
        }
        text = storage;
        return best;
    }
    // One walk over the "<" of the line finds the first tag of every row at
    // once. The earliest tag that has a ">" after it wins; a tag without one
    // means no later tag has one either.
    const std::string& s = line.Text();
    const size_t last_close = s.rfind('>');
    if (last_close == std::string::npos) return nullptr;
    const std::array<bool, 256>& starts = TagStartLetters(rows);
    for (size_t lt = s.find('<'); lt != std::string::npos && lt < last_close; lt = s.find('<', lt + 1)) {
        if (!starts[static_cast<unsigned char>(s[lt + 1])]) continue;
        // Rows are tried in table order at each "<": the first hit is the earliest tag, earlier row first.
        for (const Row& row : rows) {
            if (!MatchesAt(s, lt, row.OpenTag)) continue;
            best = &row;
            pos = lt + 1;
            break;
        }
        if (best) break;
    }
    if (!best) return nullptr;
    text = std::string_view(s).substr(pos - 1, s.find('>', pos - 1) - (pos - 1) + 1);
    return best;
}

// The row whose "<" and tag name stand at `at` in `s` (earlier row first), or none.
template <class Row, size_t N>
const Row* RowAt(std::string_view s, size_t at, const Row (&rows)[N]) {
    if (at + 1 >= s.size() || !TagStartLetters(rows)[static_cast<unsigned char>(s[at + 1])]) return nullptr;
    for (const Row& row : rows)
        if (MatchesAt(s, at, row.OpenTag)) return &row;
    return nullptr;
}

// Cutting out text between the bytes `before` and `after` could join them
// into a new character only when a non-ASCII byte meets a continuation byte.
bool CutMayJoinCharacters(char before, char after) {
    const auto b = static_cast<unsigned char>(before), a = static_cast<unsigned char>(after);
    return b >= 0x80 && a >= 0x80 && a < 0xC0;
}

// Takes the tags of one table out of a line whose positions upper-casing
// keeps, earliest first (earlier row on a tie), each up to the first ">"
// after it, as searching the line afresh after every cut would; `take` gets
// the row and the tag text. The line is read once: the text before each tag
// moves to `kept` and the tag is skipped. A cut can join the end of the kept
// text and the rest into a new tag, so the last characters kept are looked at
// again after each cut. The line is left without its tags. False when a cut
// may have joined bytes into a new character: the line, cut so far, then needs
// its positions worked out again before the search goes on.
template <class Row, size_t N, class Take>
bool CutTagsInOneWalk(std::string& line, std::string& kept, std::string& joint, const Row (&rows)[N], Take take) {
    const std::string_view in = line;
    const size_t last_close = in.rfind('>');
    if (last_close == std::string_view::npos) return true;
    static const size_t longest = LongestOpenTag(rows);
    const std::array<bool, 256>& starts = TagStartLetters(rows);
    kept.clear();
    size_t i = 0;  // the line is `kept` followed by `in` from i on
    bool after_cut = false;
    bool keeps = true;
    while (keeps && i <= last_close) {
        const Row* row = nullptr;
        std::string_view text;
        size_t close = 0;
        if (after_cut && !kept.empty()) {
            // A tag that starts in the kept text runs on past the cut; its part
            // there is a "<" and letters, so its ">" lies in the rest.
            const size_t tail = std::min(kept.size(), longest - 1);
            joint.assign(kept, kept.size() - tail, tail);
            joint.append(in.substr(i, longest));
            size_t k = 0;
            for (; k < tail && !row; ++k)
                if (joint[k] == '<') row = RowAt(joint, k, rows);
            if (row) {
                const size_t begin = kept.size() - tail + (k - 1);
                close = in.find('>', i);
                joint.assign(kept, begin);
                joint.append(in.substr(i, close - i + 1));
                text = joint;
                kept.resize(begin);
            }
        }
        after_cut = false;
        if (!row) {
            size_t lt = in.find('<', i);
            for (; lt != std::string_view::npos && lt < last_close; lt = in.find('<', lt + 1)) {
                if (!starts[static_cast<unsigned char>(in[lt + 1])]) continue;
                if ((row = RowAt(in, lt, rows))) break;
            }
            if (!row) break;
            close = in.find('>', lt);
            kept.append(in.substr(i, lt - i));
            text = in.substr(lt, close - lt + 1);
        }
        take(row, text);
        i = close + 1;
        after_cut = true;
        keeps = kept.empty() || i == in.size() || !CutMayJoinCharacters(kept.back(), in[i]);
    }
    if (i == 0) return true;  // no tag: the line stays as it is
    kept.append(in.substr(std::min(i, in.size())));
    line.swap(kept);
    return keeps;
}

// Positions (1-based, 0 = absent) of the first "<SCRIPT" and the first "</SCRIPT>".
struct ScriptMarks {
    size_t Open = 0, Close = 0;
};

// Takes the "<" at `lt` of a line whose positions upper-casing keeps as the
// first "<SCRIPT" or "</SCRIPT>" when it is one and none came before it;
// true once both are known.
bool NoteScriptMark(std::string_view s, size_t lt, ScriptMarks& marks) {
    if (!marks.Open && MatchesAt(s, lt, "<SCRIPT")) marks.Open = lt + 1;
    if (!marks.Close && MatchesAt(s, lt, "</SCRIPT>")) marks.Close = lt + 1;
    return marks.Open && marks.Close;
}

ScriptMarks FindScriptMarks(WorkLine& line) {
    if (!line.KeepsPositions()) return {line.Find("<SCRIPT"), line.Find("</SCRIPT>")};
    // Both start with "<": one walk over the "<" of the line finds them.
    ScriptMarks marks;
    const std::string_view s = line.Text();
    for (size_t lt = s.find('<'); lt != std::string_view::npos; lt = s.find('<', lt + 1))
        if (NoteScriptMark(s, lt, marks)) break;
    return marks;
}

// Buffers the tag walks reuse from line to line.
struct TagScratch {
    std::string Work, Kept, Joint;
    std::string Value;  // an attribute value whose doubled quotes collapsed
};

// Takes the tags of one table out of the line, earliest first; `take` gets
// the row, the tag text and whether that text keeps positions when upper-cased.
template <class Row, size_t N, class Take>
void CutTags(WorkLine& line, const Row (&rows)[N], TagScratch& scratch, Take take) {
    while (line.KeepsPositions()) {
        line.Swap(scratch.Work, false);
        const bool done = CutTagsInOneWalk(scratch.Work, scratch.Kept, scratch.Joint, rows,
                                           [&](const Row* row, std::string_view text) { take(row, text, true); });
        line.Swap(scratch.Work, done);
        if (done) return;
    }
    // Upper-casing moves positions in this line: each row's search as it stands, after every cut.
    std::string storage;
    std::string_view text;
    size_t pos = 0;
    while (const Row* row = FirstTag(line, rows, storage, text, pos)) {
        take(row, text, line.KeepsPositions());
        line.Erase(pos, text.size());
    }
}

// Text of the server-path argument: brackets and quotes stripped, blanks trimmed.
std::string StripOuter(const std::string& s) { return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string(); }

bool IsAspPage(const std::string& page_file) {
    const std::string_view name = std::string_view(page_file).substr(FolderPart(page_file).size());
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    return LowerUtf8(name.substr(dot)) == ".asp";
}

// Collects the id attribute of every tag of the line.
void CollectIds(std::string_view line, bool keeps_positions, int line_number, UniqueList& ids, std::string& storage) {
    size_t from = 0;
    for (;;) {
        const size_t open = line.find('<', from);
        if (open == std::string_view::npos) return;
        const size_t close = line.find('>', open);
        if (close == std::string_view::npos) return;
        ids.Add(GetAttrValueView(line.substr(open, close - open + 1), kIdAttr, keeps_positions, storage), line_number);
        from = close + 1;
    }
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A tag cut from a line: from its "<" to its ">", both included.
struct TagSpan {
    size_t Begin, End;
};

// What a line that takes the short way gives, planned before anything is
// added, so a line that turns out to need the long way leaves no trace.
struct LinePlan {
    std::vector<size_t> Opens;   // every "<" of the line
    std::vector<size_t> Closes;  // for each of them, the first ">" at or after it (npos when none)
    size_t LastClose = std::string_view::npos;  // the last ">" of the line
    std::vector<std::pair<const ResourceTag*, TagSpan>> Resources;
    std::vector<std::pair<const LinkTag*, TagSpan>> Links;
};

// The line as the link tags see it: the line without its resource tags.
// Positions stay those of the line; `cuts` are the resource tags, in order.
class LineWithoutCuts {
public:
    // `last_close` is the last ">" of the line, npos when it has none.
    LineWithoutCuts(std::string_view line, size_t last_close,
                    const std::vector<std::pair<const ResourceTag*, TagSpan>>& cuts)
        : m_line(line), m_last_close(last_close), m_cuts(cuts) {}

    // The last ">" that no cut took; npos when none is left.
    size_t LastClose() const {
        size_t close = m_last_close;
        for (size_t k = m_cuts.size(); k-- > 0 && close != std::string_view::npos;) {
            const TagSpan& cut = m_cuts[k].second;
            if (close > cut.End) break;
            if (close < cut.Begin) continue;
            const void* before = memrchr(m_line.data(), '>', cut.Begin);
            close = before ? size_t(static_cast<const char*>(before) - m_line.data()) : std::string_view::npos;
        }
        return close;
    }
    // Whether position `at` lies inside a cut; `next` is a cut index that only grows
    // as the positions asked grow, left at the first cut that ends at or after `at`.
    bool InCut(size_t at, size_t& next) const {
        while (next < m_cuts.size() && m_cuts[next].second.End < at) ++next;
        return next < m_cuts.size() && m_cuts[next].second.Begin <= at;
    }
    // Whether a cut begins after `begin` and at or before `end`.
    bool CutWithin(size_t begin, size_t end, size_t next) const {
        for (; next < m_cuts.size(); ++next) {
            const TagSpan& cut = m_cuts[next].second;
            if (cut.Begin > end) return false;
            if (cut.Begin > begin) return true;
        }
        return false;
    }
    // The position of the first byte after `at` that no cut took, or npos.
    size_t NextKept(size_t at, size_t next) const {
        size_t k = at + 1;
        for (; next < m_cuts.size(); ++next) {
            const TagSpan& cut = m_cuts[next].second;
            if (cut.Begin > k) break;
            if (cut.End >= k) k = cut.End + 1;
        }
        return k < m_line.size() ? k : std::string_view::npos;
    }
    // Whether the kept text from `from` up to `at` ends in "<" and a few
    // letters, which cutting out a tag at `at` could join with what follows
    // into a new tag. Kept text before `from` ended in no such thing when the
    // cut there was made, and more letters cannot make it one. `next` is as for InCut(at).
    bool TailMayOpenTag(size_t from, size_t at, size_t next) const {
        size_t letters = 0;
        for (size_t k = at; k > from;) {
            if (next > 0 && next - 1 < m_cuts.size() && m_cuts[next - 1].second.End == k - 1) {
                k = m_cuts[--next].second.Begin;  // a cut resource tag is no part of the kept text
                continue;
            }
            const char c = m_line[--k];
            if (c == '<') return true;
            if (!IsAsciiLetter(c) || ++letters >= kLongestTagName) return false;
        }
        return false;
    }

    static constexpr size_t kLongestTagName = 8;  // "BGSOUND" and more

private:
    std::string_view m_line;
    size_t m_last_close;
    const std::vector<std::pair<const ResourceTag*, TagSpan>>& m_cuts;
};

// Plans the tags of one table in a line whose positions upper-casing keeps:
// earliest first, each from its "<" to the first ">" after it, as cutting
// them out one after another would find them, and gives false when a cut
// could join the text around it into a new tag or a new character (the long
// way then decides). `kept` is the line as the table sees it.
template <class Row, size_t N>
bool PlanTags(const LineWithoutCuts& kept, std::string_view line, const LinePlan& plan, const Row (&rows)[N],
              std::vector<std::pair<const Row*, TagSpan>>& out) {
    out.clear();
    const size_t last_close = kept.LastClose();
    if (last_close == std::string_view::npos) return true;
    size_t from = 0;  // the kept text after the last cut of this table starts here
    size_t next_cut = 0;
    for (size_t k = 0; k < plan.Opens.size(); ++k) {
        const size_t lt = plan.Opens[k];
        if (lt >= last_close) break;
        if (lt < from || kept.InCut(lt, next_cut)) continue;
        const Row* row = RowAt(line, lt, rows);
        if (!row) continue;
        const size_t close = plan.Closes[k];
        if (kept.CutWithin(lt, close, next_cut) || kept.TailMayOpenTag(from, lt, next_cut)) return false;
        const size_t after = kept.NextKept(close, next_cut);
        if (after != std::string_view::npos && IsContinuationByte(line[after])) return false;
        out.push_back({row, {lt, close}});
        from = close + 1;
    }
    return true;
}

// Reads one page line by line. Most lines take the short way, which reads
// the line's own bytes once and cuts nothing; a line on which the rules'
// cuts could change what is found (a ".src=" to cut, a cut that joins text
// into a new tag, characters that upper-case to another length, a server
// page) takes the long way, which follows the cuts as they stand.
class PageExtraction {
public:
    // Makes ready for the page; the buffers of the last page are reused.
    void Start(const std::string& page_file) {
        m_asp = IsAspPage(page_file);
        for (UniqueList* list : {&m_resources, &m_links, &m_anchors, &m_forms, &m_ids}) list->Clear();
        m_in_script = m_in_server_script = false;
        m_n = 0;
    }

    void Line(std::string_view text, int n) {
        m_n = n;
        if (text.empty()) return;
        if (!m_asp && ShortWay(text)) return;
        LongWay(text);
    }

    void Finish(TPageLinks& result) const {
        const auto contains = [](std::string_view s, std::string_view what) {
            return s.find(what) != std::string_view::npos;
        };
        result.LoadedResources = m_resources.Join(
            [&](std::string_view e) { return e.back() != '/' && !contains(e, "<%"); }, result.LoadedResourceLines);
        result.Links = m_links.Join(
            [&](std::string_view e) { return e != "#" && !contains(e, "<%") && !contains(e, "JavaScript:"); },
            result.LinkLines);
        const auto anchor_kept = [&](std::string_view e) { return !contains(e, "<%") && e[0] != '&'; };
        result.Anchors = m_anchors.Join(anchor_kept, result.AnchorLines);
        result.FormNames = m_forms.Join([](std::string_view) { return true; }, result.FormNameLines);
        result.Ids = m_ids.Join(anchor_kept, result.IdLines);
    }

private:
    // Server-side include: only the first one of a line, whose file name stands in double quotes.
    void AddInclude(std::string_view text, size_t p) {
        if (p == 0) return;
        const std::string_view rest = TrimView(text.substr(std::min(text.size(), p + 7)));
        const size_t q1 = rest.find('"');
        if (q1 == std::string_view::npos) return;
        const size_t q2 = rest.find('"', q1 + 1);
        if (q2 != std::string_view::npos) m_links.Add(rest.substr(q1 + 1, q2 - q1 - 1), m_n);
    }

    // A line whose first "<!--" begins it while its first "-->" ends it, or that
    // opens a comment without closing it, or closes one before it opens: its tags are not read.
    static bool IsCommentLine(std::string_view text) {
        return IsCommentLine(FindExact(text, "<!--"), text);
    }
    // The same for a line whose first "<!--" is known to stand at `c1` (1-based, 0 = none).
    static bool IsCommentLine(size_t c1, std::string_view text) {
        if (c1 == 0) return false;
        const size_t c2 = FindExact(text, "-->");
        return (c1 == 1 && c2 == text.size() - 2) || c2 == 0 || c2 < c1;
    }

    void AddResource(const ResourceTag* row, std::string_view tag, bool keeps) {
        m_resources.Add(GetAttrValueView(tag, row->Attr, keeps, m_scratch.Value), m_n);
    }
    void AddLink(const LinkTag* row, std::string_view tag, bool keeps) {
        const std::string_view link = GetAttrValueView(tag, row->LinkAttr, keeps, m_scratch.Value);
        m_links.Add(link.substr(0, link.find('?')), m_n);
        const std::string_view name = GetAttrValueView(tag, row->NameAttr, keeps, m_scratch.Value);
        if (size_t(row - kLinkTags) == kFormRow) m_forms.Add(name, m_n);
        m_anchors.Add(name, m_n);
    }

    // What a line holds of the bytes the short way looks for.
    struct LineBytes {
        bool Lt = false, Hash = false, Dot = false;
        bool OtherThanCyrillic = false;  // bytes besides ASCII, the lead bytes D0 and D1 and continuation bytes
    };

    // One pass over the line: which of those bytes it holds, every "<" with
    // the first ">" after it, and its last ">".
    static LineBytes ScanLine(std::string_view text, LinePlan& plan) {
        plan.Opens.clear();
        plan.Closes.clear();
        plan.LastClose = std::string_view::npos;
        size_t waiting = 0;  // the last opens, whose ">" is still to come
        // The "<" and ">" among sixteen bytes from `base`, in the order they stand.
        const auto take = [&](unsigned lt_bits, unsigned gt_bits, size_t base) {
            for (unsigned both = lt_bits | gt_bits; both; both &= both - 1) {
                const unsigned bit = unsigned(__builtin_ctz(both));
                const size_t at = base + bit;
                if ((lt_bits >> bit) & 1) {
                    plan.Opens.push_back(at);
                    plan.Closes.push_back(std::string_view::npos);
                    ++waiting;
                    continue;
                }
                for (size_t k = plan.Closes.size() - waiting; k < plan.Closes.size(); ++k) plan.Closes[k] = at;
                waiting = 0;
                plan.LastClose = at;
            }
        };
        const size_t n = text.size();
        unsigned lt_any = 0, hash_any = 0, dot_any = 0, other_any = 0;
#if defined(__SSE2__)
        const __m128i c0 = _mm_set1_epi8(char(0xC0)), d0 = _mm_set1_epi8(char(0xD0)), d1 = _mm_set1_epi8(char(0xD1));
        for (size_t base = 0; base < n; base += 16) {
            __m128i v;
            if (n - base >= 16) {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + base));
            } else {
                // The last bytes, padded with zeros, which match nothing looked for.
                alignas(16) char tail[16] = {};
                std::memcpy(tail, text.data() + base, n - base);
                v = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
            }
            const unsigned lt = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))));
            const unsigned gt = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('>'))));
            hash_any |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('#'))));
            dot_any |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))));
            // C0 and above (max(v, C0) == v, unsigned), other than D0 and D1.
            const __m128i high = _mm_cmpeq_epi8(_mm_max_epu8(v, c0), v);
            const __m128i cyrillic = _mm_or_si128(_mm_cmpeq_epi8(v, d0), _mm_cmpeq_epi8(v, d1));
            other_any |= unsigned(_mm_movemask_epi8(_mm_andnot_si128(cyrillic, high)));
            lt_any |= lt;
            if (lt | gt) take(lt, gt, base);
        }
#else
        for (size_t at = 0; at < n; ++at) {
            const auto b = static_cast<unsigned char>(text[at]);
            hash_any |= b == '#';
            dot_any |= b == '.';
            other_any |= b >= 0xC0 && b != 0xD0 && b != 0xD1;
            lt_any |= b == '<';
            if (b == '<' || b == '>') take(b == '<', b == '>', at);
        }
#endif
        return {lt_any != 0, hash_any != 0, dot_any != 0, other_any != 0};
    }

    // Where the script blocks open and close, from the "<" of the line.
    static ScriptMarks ScriptMarksOf(std::string_view text, const LinePlan& plan) {
        ScriptMarks marks;
        for (const size_t lt : plan.Opens)
            if (NoteScriptMark(text, lt, marks)) break;
        return marks;
    }

    // IsCommentLine for a line whose "<" are known.
    static bool IsCommentLine(std::string_view text, const LinePlan& plan) {
        for (const size_t lt : plan.Opens)
            if (MatchesAt(text, lt, "<!--")) return IsCommentLine(lt + 1, text);
        return false;
    }

    // The short way; false, with nothing added and no state changed, when the line needs the long way.
    bool ShortWay(std::string_view text) {
        LinePlan& plan = m_plan;
        const LineBytes bytes = ScanLine(text, plan);
        // Without "<" the script state stays as it is and there is no tag to read.
        if (!bytes.Lt && !bytes.Hash && !(m_in_script && bytes.Dot)) return true;
        // ASCII, Cyrillic and stray continuation bytes keep their positions when upper-cased.
        if (bytes.OtherThanCyrillic && !UpperKeepsAsciiPositions(text)) return false;

        const ScriptMarks marks = ScriptMarksOf(text, plan);
        const bool in_script = NextBlockState(m_in_script, marks.Open, marks.Close);
        // A ".src=" to cut changes the line; one at its very start is never cut.
        if (in_script && bytes.Dot && FindNoCaseAscii(text, ".SRC=", true) > 1) return false;
        const bool read_tags = bytes.Lt && !IsCommentLine(text, plan);
        if (read_tags) {
            const std::vector<std::pair<const ResourceTag*, TagSpan>> no_cuts;
            if (!PlanTags(LineWithoutCuts(text, plan.LastClose, no_cuts), text, plan, kResourceTags, plan.Resources) ||
                !PlanTags(LineWithoutCuts(text, plan.LastClose, plan.Resources), text, plan, kLinkTags, plan.Links))
                return false;
        }

        // The plan holds: what the line gives is added in the order the long way adds it.
        if (bytes.Hash) AddInclude(text, FindNoCaseAscii(text, "#INCLUDE", true));
        m_in_script = in_script;
        if (!read_tags) return true;
        // The id of every tag: tags one after another, each up to the first ">" after its "<";
        // a line without " id=" anywhere has none.
        size_t from = 0;
        const size_t tags_with_id = FindNoCaseAscii(text, kIdAttr, true) != 0 ? plan.Opens.size() : 0;
        for (size_t k = 0; k < tags_with_id && plan.Closes[k] != std::string_view::npos; ++k) {
            if (plan.Opens[k] < from) continue;
            const std::string_view tag = text.substr(plan.Opens[k], plan.Closes[k] - plan.Opens[k] + 1);
            m_ids.Add(GetAttrValueView(tag, kIdAttr, true, m_scratch.Value), m_n);
            from = plan.Closes[k] + 1;
        }
        for (const auto& [row, span] : plan.Resources) AddResource(row, Span(text, span), true);
        for (const auto& [row, span] : plan.Links) AddLink(row, Span(text, span), true);
        return true;
    }

    static std::string_view Span(std::string_view text, TagSpan span) {
        return text.substr(span.Begin, span.End - span.Begin + 1);
    }

    void LongWay(std::string_view text) {
        WorkLine& line = m_line;
        line.Reset(text);
        AddInclude(line.Text(), line.Find("#INCLUDE"));

        const ScriptMarks marks = FindScriptMarks(line);
        m_in_script = NextBlockState(m_in_script, marks.Open, marks.Close);

        // Script assignments to .src; a ".SRC=" at the very start of a line has nothing to assign to.
        while (m_in_script) {
            const size_t p = line.Find(".SRC=");
            // A match that upper-casing moved past the end of the line cannot be removed; stop there.
            if (p <= 1 || p > line.Text().size()) break;
            const std::string_view t = line.Text();
            const std::string_view after_equals = t.substr(std::min(t.size(), p + 4));
            m_resources.Add(ReadAttrValueView(after_equals, m_scratch.Value), m_n);
            line.Erase(p, 6);
        }

        // No comment state is carried from line to line.
        if (IsCommentLine(line.Text())) return;

        if (line.Text().find('<') != std::string::npos) {
            CollectIds(line.Text(), line.KeepsPositions(), m_n, m_ids, m_scratch.Value);
            CutTags(line, kResourceTags, m_scratch, [&](const ResourceTag* row, std::string_view tag, bool keeps) {
                AddResource(row, tag, keeps);
            });
            CutTags(line, kLinkTags, m_scratch,
                    [&](const LinkTag* row, std::string_view tag, bool keeps) { AddLink(row, tag, keeps); });
        }

        if (!m_asp) {
            m_in_server_script = false;
            return;
        }
        m_in_server_script =
            NextBlockState(m_in_server_script, FindExact(line.Text(), "<%"), FindExact(line.Text(), "%>"));
        if (!m_in_server_script) return;

        while (const size_t p = line.Find("SERVER.MAPPATH")) {
            if (p > line.Text().size()) break;
            line.Erase(p, 14);
            const size_t q = FindExact(line.Text(), ")");
            std::string arg = q >= p ? line.Text().substr(p - 1, q - p + 1) : std::string();
            arg = Trim(StripOuter(Trim(StripOuter(Trim(arg)))));
            m_links.Add(std::move(arg), m_n);
            if (q >= p) line.Erase(p, q - p + 1);
        }
    }

    bool m_asp = false;
    UniqueList m_resources, m_links, m_anchors, m_forms, m_ids;
    bool m_in_script = false;
    bool m_in_server_script = false;
    int m_n = 0;  // the number of the line being read, from 1
    WorkLine m_line;
    TagScratch m_scratch;
    LinePlan m_plan;
};

}  // namespace

TPageLinks PageReadFailure(const LineReader& reader) {
    TPageLinks result;
    if (reader.Error() != 0) result.ReadError = SystemErrorText(reader.Error());
    return result;
}

TPageLinks ExtractPageLinks(const std::string& page_file, PageReading reading) {
    if (reading == PageReading::Html5) return ExtractPageLinksHtml5(page_file);
    TPageLinks result;
    // No file at the path (a folder is none): nothing to extract.
    LineReader reader(page_file);
    if (!reader.IsOpen()) return PageReadFailure(reader);
    // One extraction per thread, so its buffers serve page after page.
    thread_local PageExtraction page;
    page.Start(page_file);
    std::string_view raw;
    for (int n = 1; reader.NextView(raw); ++n) page.Line(TrimView(raw), n);
    if (reader.Failed()) return PageReadFailure(reader);
    page.Finish(result);
    return result;
}

}  // namespace lm
