#include "analysis/css_refs.h"

#include <cerrno>
#include <string>

#include "analysis/char_refs.h"
#include "analysis/entry_list.h"
#include "analysis/unique_list.h"
#include "platform/file_bytes.h"

namespace lm {

namespace {

bool IsCssSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsNewline(char c) { return c == '\n' || c == '\r' || c == '\f'; }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool IsNameByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || (b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') || b == '-' || b == '_';
}
bool WordAt(std::string_view s, size_t at, std::string_view lower_word) {
    if (s.size() - at < lower_word.size()) return false;
    for (size_t k = 0; k < lower_word.size(); ++k) {
        char c = s[at + k];
        if (c >= 'A' && c <= 'Z') c = char(c | 0x20);
        if (c != lower_word[k]) return false;
    }
    return true;
}

// Reads CSS text as the CSS tokenizer would, far enough to find the url()
// and @import targets: comments and strings elsewhere are passed over.
class CssScanner {
public:
    CssScanner(std::string_view css, LineNumber first_line,
               const std::function<void(std::string_view, LineNumber, bool)>& on_reference)
        : m_css(css), m_line(first_line), m_on(on_reference), m_text(TextBuffer()) {}

    void Run() {
        const size_t n = m_css.size();
        size_t i = 0;
        while (i < n) {
            const char c = m_css[i];
            if (c == '/' && i + 1 < n && m_css[i + 1] == '*') {
                i = SkipComment(i);
            } else if (c == '"' || c == '\'') {
                i = String(i, nullptr);
            } else if (c == '\\') {
                i += 2;  // an escaped character is part of a name, never the start of anything
            } else if (c == '@' && WordAt(m_css, i + 1, "import") && (i + 7 >= n || !IsNameByte(m_css[i + 7]))) {
                i = Import(i + 7);
            } else if ((c | 0x20) == 'u' && (i == 0 || !IsNameByte(m_css[i - 1])) && WordAt(m_css, i, "url(")) {
                i = Url(i + 4, false);
            } else {
                ++i;
            }
        }
    }

private:
    size_t SkipComment(size_t i) const {
        const size_t end = m_css.find("*/", i + 2);
        return end == std::string_view::npos ? m_css.size() : end + 2;
    }
    size_t SkipSpacesAndComments(size_t i) const {
        for (;;) {
            while (i < m_css.size() && IsCssSpace(m_css[i])) ++i;
            if (i + 1 < m_css.size() && m_css[i] == '/' && m_css[i + 1] == '*') i = SkipComment(i);
            else return i;
        }
    }

    // Decodes the escape whose "\" stands at `i` into m_text; gives the position after it.
    size_t Escape(size_t i) {
        const size_t n = m_css.size();
        ++i;
        if (i >= n) {
            AppendUtf8(0xFFFD, m_text);
            return i;
        }
        if (!IsHexDigit(m_css[i])) {
            m_text += m_css[i];
            return i + 1;
        }
        char32_t cp = 0;
        size_t k = 0;
        for (; k < 6 && i + k < n && IsHexDigit(m_css[i + k]); ++k) {
            const char h = m_css[i + k];
            cp = cp * 16 + char32_t(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        i += k;
        // One blank after the hex digits belongs to the escape; CR LF counts as one.
        if (i < n && IsCssSpace(m_css[i])) i += (m_css[i] == '\r' && i + 1 < n && m_css[i + 1] == '\n') ? 2 : 1;
        AppendUtf8(cp == 0 ? 0xFFFD : cp, m_text);
        return i;
    }

    // The string whose quote stands at `i`, its escapes decoded into m_text;
    // gives the position after it. `ok` (when given) tells whether it was
    // closed before a line end: an unclosed one is no string.
    size_t String(size_t i, bool* ok) {
        const size_t n = m_css.size();
        const char quote = m_css[i++];
        m_text.clear();
        for (;;) {
            if (i >= n) break;  // the end of the text closes a string
            const char c = m_css[i];
            if (c == quote) {
                ++i;
                break;
            }
            if (IsNewline(c)) {
                if (ok) *ok = false;
                return i;
            }
            if (c == '\\') {
                if (i + 1 < n && IsNewline(m_css[i + 1])) {
                    // A line continued: the "\" and the line end are left out.
                    i += (m_css[i + 1] == '\r' && i + 2 < n && m_css[i + 2] == '\n') ? 3 : 2;
                } else if (i + 1 >= n) {
                    ++i;
                } else {
                    i = ok ? Escape(i) : i + 2;
                }
                continue;
            }
            if (ok) m_text += c;
            ++i;
        }
        if (ok) *ok = true;
        return i;
    }

    // After "url(": a quoted or an unquoted address up to ")".
    size_t Url(size_t i, bool is_import) {
        const size_t n = m_css.size();
        i = SkipSpacesAndComments(i);
        if (i < n && (m_css[i] == '"' || m_css[i] == '\'')) {
            bool ok = false;
            const size_t from = i + 1;
            i = String(i, &ok);
            if (ok) Report(from, is_import);
            return i;
        }
        // Unquoted: up to ")", blanks only before it; a quote, "(" or a
        // control character makes it a bad URL, which refers to nothing.
        m_text.clear();
        const size_t from = i;
        bool bad = false;
        for (;;) {
            if (i >= n) break;
            const char c = m_css[i];
            if (c == ')') {
                ++i;
                break;
            }
            if (IsCssSpace(c)) {
                while (i < n && IsCssSpace(m_css[i])) ++i;
                if (i < n && m_css[i] != ')') bad = true;
                continue;
            }
            const auto b = static_cast<unsigned char>(c);
            if (c == '"' || c == '\'' || c == '(' || b < 0x09 || b == 0x0B || (b >= 0x0E && b < 0x20) || b == 0x7F) {
                bad = true;
                ++i;
                continue;
            }
            if (c == '\\') {
                if (i + 1 < n && IsNewline(m_css[i + 1])) {
                    bad = true;
                    ++i;
                } else {
                    i = Escape(i);
                }
                continue;
            }
            m_text += c;
            ++i;
        }
        if (!bad && !m_text.empty()) Report(from, is_import);
        return i;
    }

    // After "@import": a string or url() names the style sheet.
    size_t Import(size_t i) {
        i = SkipSpacesAndComments(i);
        if (i >= m_css.size()) return i;
        if (m_css[i] == '"' || m_css[i] == '\'') {
            bool ok = false;
            const size_t from = i + 1;
            i = String(i, &ok);
            if (ok) Report(from, true);
            return i;
        }
        if (WordAt(m_css, i, "url(")) return Url(i + 4, true);
        return i;
    }

    void Report(size_t at, bool is_import) {
        // Lines counted up to the target, from where the last one stood.
        for (; m_counted < at && m_counted < m_css.size(); ++m_counted) {
            const char c = m_css[m_counted];
            if (c == '\n' || (c == '\r' && (m_counted + 1 >= m_css.size() || m_css[m_counted + 1] != '\n'))) ++m_line;
        }
        if (!m_text.empty()) m_on(m_text, m_line, is_import);
    }

    std::string_view m_css;
    LineNumber m_line;
    size_t m_counted = 0;
    const std::function<void(std::string_view, LineNumber, bool)>& m_on;
    std::string& m_text;  // a decoded target; the thread's buffer, so a style attribute costs no allocation

    static std::string& TextBuffer() {
        thread_local std::string text;
        return text;
    }
};

}  // namespace

void ForEachCssReference(
    std::string_view css, LineNumber first_line,
    const std::function<void(std::string_view entry, LineNumber line, bool is_import)>& on_reference) {
    CssScanner(css, first_line, on_reference).Run();
}

TPageLinks ExtractStyleSheetLinks(const std::string& css_file, std::uint64_t max_bytes) {
    TPageLinks result;
    result.Reading = PageReading::Html5;
    thread_local std::string css;
    thread_local UniqueList resources, sheets;
    int error = 0;
    if (!ReadFileBytes(css_file, css, &error, max_bytes, &result.FileSize)) {
        if (error == EFBIG) result.TooLargeSize = result.FileSize;
        return result;
    }
    resources.Clear();
    sheets.Clear();
    ForEachCssReference(css, 1, [&](std::string_view entry, LineNumber line, bool is_import) {
        resources.Add(entry, line);
        if (is_import) sheets.Add(entry, line);
    });
    result.LoadedResources = resources.Take(KeepsResource, result.LoadedResourceLines);
    result.StyleSheets = sheets.Take(KeepsResource, result.StyleSheetLines);
    if (css.capacity() > (64u << 20)) std::string().swap(css);  // assigning an empty one would keep the room
    return result;
}

}  // namespace lm
