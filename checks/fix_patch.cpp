/*
 * Mends a page's faulty entries in its raw bytes and shows the change. ApplyEntryEdits finds each
 * edit's entry on the line its finding names, plus quoted address values of the same entry further
 * down, and splices in the replacements. UnifiedDiff compares the bytes before and after line by
 * line. WritePageIfUnchanged rereads the page and replaces it only if it still holds the bytes the
 * edits started from.
 */
#include "checks/fix_patch.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/replace_file.h"

namespace lm {

namespace {

// Bytes allowed right before, and right after, an entry matched on its named line: 'a.png' counts
// in src="a.png" or url(a.png), but not inside 'xa.png'.
bool OpensValue(char c) { return c == '"' || c == '\'' || c == '=' || c == '(' || c == '<' || c == ' ' || c == '\t'; }
bool ClosesValue(char c) { return c == '"' || c == '\'' || c == ')' || c == '>' || c == ' ' || c == '\t'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the value at `at` in `bytes` stands quoted as the whole value of an
// attribute that holds an address: href="VALUE", src = 'VALUE', action="VALUE".
bool IsQuotedLinkValue(std::string_view bytes, size_t at, size_t size) {
    if (at == 0 || at + size >= bytes.size()) return false;
    const char quote = bytes[at - 1];
    if ((quote != '"' && quote != '\'') || bytes[at + size] != quote) return false;
    size_t i = at - 1;
    while (i > 0 && IsBlank(bytes[i - 1])) --i;
    // Blanks may surround '='. The name is the run of letters before them and must begin the text
    // or follow a blank, so HREF = 'b.html' passes while data-src="b.html" stops at the '-' and
    // fails.
    if (i == 0 || bytes[i - 1] != '=') return false;
    --i;
    while (i > 0 && IsBlank(bytes[i - 1])) --i;
    size_t name_start = i;
    while (name_start > 0 && std::isalpha(static_cast<unsigned char>(bytes[name_start - 1]))) --name_start;
    if (name_start > 0 && !IsBlank(bytes[name_start - 1])) return false;
    std::string name(bytes.substr(name_start, i - name_start));
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* link : {"href", "src", "action", "formaction", "poster", "background", "cite", "data"})
        if (name == link) return true;
    return false;
}

// The start of each page line, as the line reader counts them, and the end.
std::vector<size_t> LineStarts(std::string_view bytes) {
    // CR, LF and CRLF each end a line, and the size comes last, so 1-based line n spans
    // starts[n-1] to starts[n]: the bytes a, LF, b give 0, 2, 3.
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            starts.push_back(i + 1);
        } else if (bytes[i] == '\n') {
            starts.push_back(i + 1);
        }
    }
    starts.push_back(bytes.size());
    return starts;
}

// The file's lines for a diff: each up to and with its LF.
std::vector<std::string_view> DiffLines(std::string_view text) {
    // Splits on LF only: a CR stays inside its line, and a last line without an LF is kept.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        const size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

void AppendDiffLine(std::string& out, char mark, std::string_view line) {
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string ApplyEntryEdits(std::string_view bytes, const std::vector<EntryEdit>& edits, size_t* applied) {
    const std::vector<size_t> starts = LineStarts(bytes);
    // Replacements as (start, length, text), made from the end so earlier places hold.
    struct Cut {
        size_t At, Size;
        const std::string* Text;
    };
    std::vector<Cut> cuts;
    size_t found = 0;
    for (const EntryEdit& e : edits) {
        if (e.Line < 1 || size_t(e.Line) >= starts.size() || e.Entry.empty()) continue;
        const size_t line_start = starts[size_t(e.Line) - 1];
        size_t line_end = starts[size_t(e.Line)];
        while (line_end > line_start && (bytes[line_end - 1] == '\n' || bytes[line_end - 1] == '\r')) --line_end;
        const std::string_view line = bytes.substr(line_start, line_end - line_start);
        bool any = false;
        for (size_t at = line.find(e.Entry); at != std::string_view::npos; at = line.find(e.Entry, at + 1)) {
            const size_t end = at + e.Entry.size();
            if ((at > 0 && !OpensValue(line[at - 1])) || (end < line.size() && !ClosesValue(line[end]))) continue;
            cuts.push_back({line_start + at, e.Entry.size(), &e.Replacement});
            any = true;
        }
        // A page's finding names the first line of its entry (or of the tag
        // that holds it): the same entry further down is the same fault,
        // mended where it is the value of an address attribute.
        for (size_t at = bytes.find(e.Entry, starts[size_t(e.Line)]); at != std::string_view::npos;
             at = bytes.find(e.Entry, at + 1))
            if (IsQuotedLinkValue(bytes, at, e.Entry.size())) {
                cuts.push_back({at, e.Entry.size(), &e.Replacement});
                any = true;
            }
        // The search below starts at the next line, so the two loops never record one place twice.
        // `found` counts edits that matched anywhere, even when their cuts later lose to an
        // overlapping edit.
        if (any) ++found;
    }
    // All offsets refer to the original bytes, so once the cuts are sorted the output is built in
    // one forward pass that copies the gaps between them.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.At < b.At; });
    std::string out;
    out.reserve(bytes.size());
    size_t done = 0;
    for (const Cut& c : cuts) {
        if (c.At < done) continue;  // two edits of one place: the first wins
        out.append(bytes.substr(done, c.At - done));
        out += *c.Text;
        done = c.At + c.Size;
    }
    out.append(bytes.substr(done));
    if (applied) *applied = found;
    return out;
}

std::string UnifiedDiff(std::string_view before, std::string_view after, std::string_view name) {
    const std::vector<std::string_view> a = DiffLines(before), b = DiffLines(after);
    // Lines are paired by index, not aligned, which holds only while no replacement adds or
    // removes an LF.
    if (a.size() != b.size()) throw std::logic_error("UnifiedDiff: the edits changed the number of lines");
    std::vector<size_t> changed;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) changed.push_back(i);
    if (changed.empty()) return {};
    std::string out = "--- a/" + std::string(name) + "\n+++ b/" + std::string(name) + "\n";
    constexpr size_t kContext = 3;
    for (size_t k = 0; k < changed.size();) {
        const size_t first = changed[k] > kContext ? changed[k] - kContext : 0;
        size_t last_change = changed[k];
        size_t next = k + 1;
        while (next < changed.size() && changed[next] <= last_change + 2 * kContext + 1) last_change = changed[next++];
        const size_t end = std::min(a.size(), last_change + kContext + 1);
        const size_t count = end - first;
        const std::string range = std::to_string(first + 1) + "," + std::to_string(count);
        out += "@@ -" + range + " +" + range + " @@\n";
        for (size_t i = first; i < end;) {
            if (a[i] == b[i]) {
                AppendDiffLine(out, ' ', a[i++]);
                continue;
            }
            // A run of changed lines: the old ones, then the new ones.
            size_t run_end = i;
            while (run_end < end && a[run_end] != b[run_end]) ++run_end;
            for (size_t j = i; j < run_end; ++j) AppendDiffLine(out, '-', a[j]);
            for (size_t j = i; j < run_end; ++j) AppendDiffLine(out, '+', b[j]);
            i = run_end;
        }
        k = next;
    }
    return out;
}

bool ReadRawFile(const std::string& path, std::string& out) {
    // Binary mode keeps CR bytes, so the comparison with the page as it was read sees exactly what
    // is stored.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

PageWrite WritePageIfUnchanged(const std::string& path, std::string_view before, std::string_view after,
                               std::optional<FileError>* error) {
    std::string now;
    // A page that cannot be reread, or no longer equals `before`, is left alone, so edits made
    // from stale bytes are not written.
    if (!ReadRawFile(path, now) || now != before) return PageWrite::ChangedSinceRead;
    try {
        ReplaceFileContent(path, after, FileTask::SavePage);
    } catch (const FileError& e) {
        if (error) *error = e;
        return PageWrite::Failed;
    }
    return PageWrite::Written;
}

}  // namespace lm
