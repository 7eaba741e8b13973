#include "analysis/page_links.h"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <vector>

#include "analysis/entry_list.h"
#include "analysis/line_scan.h"
#include "analysis/markup.h"
#include "analysis/markup_fast.h"
#include "analysis/unique_list.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/text.h"

namespace lm {

namespace {

// Tag names and attributes as the searches look for them: "<" and the tag
// name, " " and the attribute name and "=". The letter case of A to Z is
// ignored, so a page's "ı" or "ß" never moves what is found.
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

template <class Row, size_t N>
TagTable TableOf(const Row (&rows)[N]) {
    std::vector<std::string_view> open_tags;
    for (const Row& row : rows) open_tags.push_back(row.OpenTag);
    return TagTable(std::move(open_tags));
}
const TagTable kResourceTable = TableOf(kResourceTags);
const TagTable kLinkTable = TableOf(kLinkTags);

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

// Positions (1-based, 0 = absent) of the first "<SCRIPT" and the first "</SCRIPT>".
struct ScriptMarks {
    size_t Open = 0, Close = 0;
};

// Both marks start with "<": the "<" of the line found by its scan are all there is to look at.
ScriptMarks ScriptMarksOf(std::string_view text, const LineScan& scan) {
    if (!scan.Complete) return {FindNoCaseUpper(text, "<SCRIPT"), FindNoCaseUpper(text, "</SCRIPT>")};
    ScriptMarks marks;
    for (const size_t lt : scan.Opens) {
        if (!marks.Open && MatchesNoCaseAt(text, lt, "<SCRIPT")) marks.Open = lt + 1;
        if (!marks.Close && MatchesNoCaseAt(text, lt, "</SCRIPT>")) marks.Close = lt + 1;
        if (marks.Open && marks.Close) break;
    }
    return marks;
}

// A line whose first "<!--" begins it while its first "-->" ends it, or that
// opens a comment without closing it, or closes one before it opens: its tags
// are not read. `c1` is the position of its first "<!--" (1-based, 0 = none).
bool IsCommentLine(size_t c1, std::string_view text) {
    if (c1 == 0) return false;
    const size_t c2 = FindExact(text, "-->");
    return (c1 == 1 && c2 == text.size() - 2) || c2 == 0 || c2 < c1;
}
bool IsCommentLine(std::string_view text) { return IsCommentLine(FindExact(text, "<!--"), text); }
// The same for a line whose "<" are known.
bool IsCommentLine(std::string_view text, const LineScan& scan) {
    for (const size_t lt : scan.Opens)
        if (text.compare(lt, 4, "<!--") == 0) return IsCommentLine(lt + 1, text);
    return false;
}

// Text of the server-path argument: brackets and quotes stripped, blanks trimmed.
std::string StripOuter(const std::string& s) { return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string(); }

bool IsAspPage(const std::string& page_file) {
    const std::string_view name = std::string_view(page_file).substr(FolderPart(page_file).size());
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    return LowerUtf8(name.substr(dot)) == ".asp";
}

// Reads one page line by line. Most lines take the short way, which plans
// the line's tags on its own bytes and cuts nothing; a line on which the
// rules' cuts could change what is found (a ".src=" to cut, a cut that joins
// text into a new tag, a server page) takes the long way, which cuts as the
// rules say.
class PageExtraction {
public:
    // Makes ready for the page; the buffers of the last page are reused.
    void Start(const std::string& page_file) {
        m_asp = IsAspPage(page_file);
        for (UniqueList* list : {&m_resources, &m_links, &m_anchors, &m_forms, &m_ids, &m_external}) list->Clear();
        m_in_script = m_in_server_script = false;
        m_n = 0;
    }

    void Line(std::string_view text, LineNumber n) {
        m_n = n;
        if (text.empty()) return;
        ScanLine(text, m_scan);
        if (!m_asp && m_scan.Complete && ShortWay(text)) return;
        LongWay(text);
    }

    void Finish(TPageLinks& result) {
        JoinPageEntries(m_resources, m_links, m_anchors, m_forms, m_ids, result);
        result.ExternalLinks = m_external.Take([](std::string_view) { return true; }, result.ExternalLinkLines);
        // What a page of very long lines needed is not kept for the pages after it.
        constexpr size_t kKeptRoom = 1 << 16;
        const auto let_go = [](auto& buffer) {
            // Swapped with an empty one: assigning {} would keep the room.
            if (buffer.capacity() > kKeptRoom) std::remove_reference_t<decltype(buffer)>().swap(buffer);
        };
        let_go(m_scan.Opens);
        let_go(m_scan.Closes);
        let_go(m_resource_tags);
        let_go(m_link_tags);
        let_go(m_line);
        let_go(m_kept);
        let_go(m_joint);
        let_go(m_value);
    }

private:
    // A server-side include is a comment that begins with the directive
    // ("<!--#include" or "<!-- #include"); "#include" in other text, such as
    // a C example in a <pre>, includes nothing. Only the first directive of a
    // line is read, and only a file name in double quotes.
    void AddInclude(std::string_view text) {
        for (size_t from = 0;;) {
            const size_t p = FindNoCaseUpper(text.substr(from), "#INCLUDE");
            if (p == 0) return;
            const size_t at = from + p - 1;
            if (TrimView(text.substr(0, at)).ends_with("<!--")) {
                const std::string_view rest = TrimView(text.substr(at + 8));
                const size_t q1 = rest.find('"');
                if (q1 == std::string_view::npos) return;
                const size_t q2 = rest.find('"', q1 + 1);
                if (q2 != std::string_view::npos) m_links.Add(rest.substr(q1 + 1, q2 - q1 - 1), m_n);
                return;
            }
            from = at + 1;
        }
    }

    void AddResource(const ResourceTag& row, std::string_view tag) {
        m_resources.Add(GetAttrValueView(tag, row.Attr, m_value), m_n);
    }
    void AddLink(const LinkTag& row, std::string_view tag) {
        const std::string_view link = GetAttrValueView(tag, row.LinkAttr, m_value);
        m_links.Add(link.substr(0, link.find('?')), m_n);
        AddExternalLink(m_external, link, m_n);
        const std::string_view name = GetAttrValueView(tag, row.NameAttr, m_value);
        if (&row == &kLinkTags[kFormRow]) m_forms.Add(name, m_n);
        m_anchors.Add(name, m_n);
    }
    // The id of every tag of the line, tags one after another, each up to the
    // first ">" after its "<", before any tag is cut out.
    void AddIds(std::string_view line) {
        for (size_t from = 0;;) {
            const size_t open = line.find('<', from);
            if (open == std::string_view::npos) return;
            const size_t close = line.find('>', open);
            if (close == std::string_view::npos) return;
            m_ids.Add(GetAttrValueView(line.substr(open, close - open + 1), kIdAttr, m_value), m_n);
            from = close + 1;
        }
    }

    // The short way; false, with nothing added and no state changed, when the line needs the long way.
    bool ShortWay(std::string_view text) {
        const LineScan& scan = m_scan;
        // Without "<" the script state stays as it is and there is no tag to read.
        if (scan.Opens.empty() && !scan.Hash && !(m_in_script && scan.Dot)) return true;

        const ScriptMarks marks = ScriptMarksOf(text, scan);
        const bool in_script = NextBlockState(m_in_script, marks.Open, marks.Close);
        // A ".src=" to cut changes the line; one at its very start is never cut.
        if (in_script && scan.Dot && FindNoCaseUpper(text, ".SRC=") > 1) return false;
        const bool read_tags = !scan.Opens.empty() && !IsCommentLine(text, scan);
        if (read_tags && (!PlanTags(text, scan, {}, kResourceTable, m_resource_tags) ||
                          !PlanTags(text, scan, m_resource_tags, kLinkTable, m_link_tags)))
            return false;

        // The plan holds: what the line gives is added in the order the long way adds it.
        if (scan.Hash) AddInclude(text);
        m_in_script = in_script;
        if (!read_tags) return true;
        // A line without " id=" anywhere has none.
        if (FindNoCaseUpper(text, kIdAttr) != 0) AddIds(text);
        for (const TagCut& cut : m_resource_tags) AddResource(kResourceTags[cut.Row], Span(text, cut.Span));
        for (const TagCut& cut : m_link_tags) AddLink(kLinkTags[cut.Row], Span(text, cut.Span));
        return true;
    }

    static std::string_view Span(std::string_view text, TagSpan span) {
        return text.substr(span.Begin, span.End - span.Begin + 1);
    }

    void LongWay(std::string_view text) {
        std::string& line = m_line;
        line.assign(text);
        AddInclude(line);

        const ScriptMarks marks = ScriptMarksOf(text, m_scan);
        m_in_script = NextBlockState(m_in_script, marks.Open, marks.Close);

        // Script assignments to .src; a ".SRC=" at the very start of a line has nothing to assign to.
        while (m_in_script) {
            const size_t p = FindNoCaseUpper(line, ".SRC=");
            if (p <= 1) break;
            const std::string_view after_equals = std::string_view(line).substr(std::min(line.size(), p + 4));
            m_resources.Add(ReadAttrValueView(after_equals, m_value), m_n);
            line.erase(p - 1, 6);
        }

        // No comment state is carried from line to line.
        if (IsCommentLine(line)) return;

        if (line.find('<') != std::string::npos) {
            AddIds(line);
            CutTags(line, kResourceTable, m_kept, m_joint,
                    [&](size_t row, std::string_view tag) { AddResource(kResourceTags[row], tag); });
            CutTags(line, kLinkTable, m_kept, m_joint,
                    [&](size_t row, std::string_view tag) { AddLink(kLinkTags[row], tag); });
        }

        if (!m_asp) {
            m_in_server_script = false;
            return;
        }
        m_in_server_script = NextBlockState(m_in_server_script, FindExact(line, "<%"), FindExact(line, "%>"));
        if (!m_in_server_script) return;

        while (const size_t p = FindNoCaseUpper(line, "SERVER.MAPPATH")) {
            line.erase(p - 1, 14);
            const size_t q = FindExact(line, ")");
            std::string arg = q >= p ? line.substr(p - 1, q - p + 1) : std::string();
            arg = Trim(StripOuter(Trim(StripOuter(Trim(arg)))));
            m_links.Add(arg, m_n);
            if (q >= p) line.erase(p - 1, q - p + 1);
        }
    }

    bool m_asp = false;
    UniqueList m_resources, m_links, m_anchors, m_forms, m_ids, m_external;
    bool m_in_script = false;
    bool m_in_server_script = false;
    LineNumber m_n = 0;  // the number of the line being read, from 1
    // Buffers reused from line to line.
    LineScan m_scan;
    std::vector<TagCut> m_resource_tags, m_link_tags;
    std::string m_line, m_kept, m_joint;
    std::string m_value;  // an attribute value whose doubled quotes collapsed
};

}  // namespace

TPageLinks PageReadFailure(const LineReader& reader) {
    TPageLinks result;
    if (reader.Error() != 0) result.ReadError = SystemErrorText(reader.Error());
    if (reader.TooLarge()) result.TooLargeSize = reader.FileSize();
    result.FileSize = reader.FileSize();
    return result;
}

TPageLinks ExtractPageLinks(const std::string& page_file, PageReading reading, std::uint64_t max_page_bytes) {
    if (reading == PageReading::Html5) return ExtractPageLinksHtml5(page_file, max_page_bytes);
    // No file at the path (a folder is none): nothing to extract.
    LineReader reader(page_file, max_page_bytes);
    if (!reader.IsOpen()) return PageReadFailure(reader);
    TPageLinks result;
    result.FileSize = reader.FileSize();
    // One extraction per thread, so its buffers serve page after page.
    thread_local PageExtraction page;
    page.Start(page_file);
    std::string_view raw;
    for (LineNumber n = 1; reader.NextView(raw); ++n) page.Line(TrimView(raw), n);
    if (reader.Failed()) return PageReadFailure(reader);
    page.Finish(result);
    return result;
}

}  // namespace lm
