#include "analysis/html5_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/css_refs.h"
#include "analysis/entry_list.h"
#include "analysis/unique_list.h"
#include "analysis/html5_tokenizer.h"
#include "analysis/link_resolve.h"
#include "analysis/page_links.h"
#include "platform/file_bytes.h"
#include "platform/files.h"
#include "platform/text.h"

namespace lm {

namespace {

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether the text starts with `lower_word` in any letter case.
bool StartsWithNoCase(std::string_view text, std::string_view lower_word) {
    return text.size() >= lower_word.size() && EqualsIgnoringAsciiCase(text.substr(0, lower_word.size()), lower_word);
}

// Whether a space-separated list of words (a rel value) holds one of `words`.
bool HasWord(std::string_view list, std::initializer_list<std::string_view> words) {
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsHtmlSpace(list[i])) ++i;
        size_t end = i;
        while (end < list.size() && !IsHtmlSpace(list[end])) ++end;
        const std::string_view word = list.substr(i, end - i);
        for (const std::string_view w : words)
            if (!word.empty() && EqualsIgnoringAsciiCase(word, w)) return true;
        i = end;
    }
    return false;
}

// Lines of the page as the checks count them: a line ends at CR LF, LF or CR.
// Asked for positions that mostly grow, and otherwise lie close behind the
// last one, so the page is counted about once.
class LineCounter {
public:
    void Reset(std::string_view page) {
        m_page = page;
        m_pos = 0;
        m_line = 1;
        m_has_cr = std::memchr(page.data(), '\r', page.size()) != nullptr;
    }
    LineNumber LineAt(size_t offset) {
        offset = std::min(offset, m_page.size());
        if (offset >= m_pos) m_line += LineEnds(m_pos, offset);
        else m_line -= LineEnds(offset, m_pos);
        m_pos = offset;
        return m_line;
    }

private:
    // The line ends in [from, to).
    LineNumber LineEnds(size_t from, size_t to) const {
        const char* d = m_page.data();
        const char* end = d + to;
        LineNumber ends = std::count(d + from, end, '\n');
        // A CR ends a line of its own unless an LF follows it, even one past `to`.
        if (m_has_cr) {
            for (const char* cr = d + from; (cr = static_cast<const char*>(std::memchr(cr, '\r', size_t(end - cr)))); ++cr)
                if (cr + 1 == d + m_page.size() || cr[1] != '\n') ++ends;
        }
        return ends;
    }

    std::string_view m_page;
    size_t m_pos = 0;
    LineNumber m_line = 1;
    bool m_has_cr = false;
};

bool IsAspPage(const std::string& page_file) {
    const std::string_view name = std::string_view(page_file).substr(FolderPart(page_file).size());
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && EqualsIgnoringAsciiCase(name.substr(dot), ".asp");
}

// The arguments of Server.MapPath calls inside the <% %> blocks of a server
// page, with their positions; the server runs them, the browser never sees them.
void FindServerPaths(std::string_view page, std::vector<std::pair<size_t, std::string>>& out) {
    out.clear();
    constexpr std::string_view kCall = "server.mappath";
    constexpr size_t npos = std::string_view::npos;
    // Each search goes on from where the last one ended, so a page of many
    // "<%" without "%>", or of many calls without ")", is still read once.
    size_t close = 0, paren = 0;
    bool close_known = false, paren_known = false;
    size_t scanned = 0;  // blocks overlap when "<%" stands inside one: each byte is searched once
    for (size_t open = page.find("<%"); open != npos; open = page.find("<%", open + 2)) {
        if (!close_known || (close != npos && close < open + 2)) {
            close = page.find("%>", open + 2);
            close_known = true;
        }
        const size_t end = close == npos ? page.size() : close;
        for (size_t i = std::max(open + 2, scanned); i + kCall.size() <= end; ++i) {
            if ((page[i] | 0x20) != 's' || !StartsWithNoCase(page.substr(i), kCall)) continue;
            const size_t from = i + kCall.size();
            if (!paren_known || (paren != npos && paren < from)) {
                paren = page.find(')', from);
                paren_known = true;
            }
            if (paren == npos || paren >= end) continue;
            // "(" "path" ")": the brackets come off, then the quotes, blanks trimmed each time.
            const auto strip = [](std::string_view s) { return s.size() >= 2 ? s.substr(1, s.size() - 2) : std::string_view(); };
            const std::string_view arg = TrimView(strip(TrimView(strip(TrimView(page.substr(from, paren + 1 - from))))));
            if (!arg.empty()) out.emplace_back(from, std::string(arg));
            i = paren;
        }
        scanned = std::max(scanned, end);
        if (close == npos) break;
    }
}

// Collects the references of one page from the tokens of the tokenizer.
class PageCollector final : public Html5TokenSink {
public:
    void Start(std::string_view page, bool asp) {
        m_page = page;
        m_lines.Reset(page);
        for (UniqueList* list : {&m_resources, &m_links, &m_anchors, &m_forms, &m_ids, &m_sheets, &m_meta_urls, &m_external})
            list->Clear();
        m_base.clear();
        m_base_line = 0;
        m_has_base = false;
        m_redirect.clear();
        m_redirect_seen = false;
        m_next_server_path = 0;
        if (asp) FindServerPaths(page, m_server_paths);
        else m_server_paths.clear();
    }

    // The last of what is read from the page; the page may go after it.
    void EndPage() {
        FlushServerPaths(m_page.size());
        m_page = {};
    }

    void Finish(TPageLinks& result) {
        // Before the resources are moved into the record.
        result.AlternateResources = m_resources.JoinUnfetched(KeepsResource);
        JoinPageEntries(m_resources, m_links, m_anchors, m_forms, m_ids, result);
        result.StyleSheets = m_sheets.Take(KeepsResource, result.StyleSheetLines);
        result.MetaUrls = m_meta_urls.Take([](std::string_view) { return true; }, result.MetaUrlLines);
        result.ExternalLinks = m_external.Take([](std::string_view) { return true; }, result.ExternalLinkLines);
        result.BaseHref = m_base;
        result.BaseLine = m_base_line;
        if (result.Anchors.empty() && result.Ids.empty()) result.RedirectLink = m_redirect;
        result.Reading = PageReading::Html5;
    }

    void StartTag(std::string_view name, const std::vector<Html5Attribute>& attrs, size_t offset) override {
        FlushServerPaths(offset);
        m_attrs = &attrs;
        if (const Html5Attribute* id = Attr("id")) m_ids.Add(id->Value, LineAt(*id));
        if (const Html5Attribute* style = Attr("style")) Css(style->Value, LineAt(*style));
        switch (name.size()) {
        case 1:
            if (name == "a") {
                Link(Attr("href"));
                if (const Html5Attribute* n = Attr("name")) m_anchors.Add(n->Value, LineAt(*n));
            }
            break;
        case 2:
            if (name == "go") Link(Attr("href"));
            else if (name == "td") Resource(Attr("background"));
            break;
        case 3:
            if (name == "img") Image();
            else if (name == "use") SvgReference();
            break;
        case 4:
            if (name == "area") Link(Attr("href"));
            else if (name == "form") Form();
            else if (name == "link") LinkElement();
            else if (name == "base") Base();
            else if (name == "meta") Meta();
            else if (name == "body") Resource(Attr("background"));
            break;
        case 5:
            if (name == "embed" || name == "audio" || name == "track") {
                Resource(Attr("src"));
            } else if (name == "video") {
                Resource(Attr("src"));
                Resource(Attr("poster"));
            } else if (name == "table") {
                Resource(Attr("background"));
            } else if (name == "input") {
                const Html5Attribute* type = Attr("type");
                if (type && EqualsIgnoringAsciiCase(TrimHtmlSpace(type->Value), "image")) Resource(Attr("src"));
            } else if (name == "image") {
                SvgReference();
            } else if (name == "frame") {
                Link(Attr("src"));
            }
            break;
        case 6:
            if (name == "script") Resource(Attr("src"));
            else if (name == "source") Image();
            else if (name == "object") Resource(Attr("data"));
            else if (name == "iframe") Link(Attr("src"));
            break;
        case 7:
            if (name == "bgsound") Resource(Attr("src"));
            break;
        default:
            break;
        }
        m_attrs = nullptr;
    }

    void Comment(std::string_view text, size_t offset) override {
        FlushServerPaths(offset);
        // A server-side include: <!--#include file="x.inc"--> (a blank may stand before the "#").
        const std::string_view t = TrimLeadingHtmlSpace(text);
        if (!StartsWithNoCase(t, "#include")) return;
        const size_t q1 = t.find('"', 8);
        if (q1 == std::string_view::npos) return;
        const size_t q2 = t.find('"', q1 + 1);
        if (q2 == std::string_view::npos) return;
        const size_t at = size_t(t.data() - m_page.data()) + q1 + 1;
        m_links.Add(t.substr(q1 + 1, q2 - q1 - 1), m_lines.LineAt(at));
    }

    void RawText(std::string_view element, std::string_view text, size_t offset) override {
        FlushServerPaths(offset);
        if (element == "style") Css(text, m_lines.LineAt(offset));
        else if (element == "script") ScriptAssignments(text);
    }

private:
    const Html5Attribute* Attr(std::string_view name) const {
        for (const Html5Attribute& a : *m_attrs)
            if (a.Name == name) return &a;
        return nullptr;
    }
    LineNumber LineAt(const Html5Attribute& a) { return m_lines.LineAt(a.ValueOffset); }

    static std::string_view TrimLeadingHtmlSpace(std::string_view s) {
        size_t i = 0;
        while (i < s.size() && IsHtmlSpace(s[i])) ++i;
        return s.substr(i);
    }
    static std::string_view TrimHtmlSpace(std::string_view s) {
        s = TrimLeadingHtmlSpace(s);
        while (!s.empty() && IsHtmlSpace(s.back())) s.remove_suffix(1);
        return s;
    }

    // A URL as a browser takes it from an attribute: blanks and control
    // characters around it dropped, tabs and line breaks inside it removed,
    // and "\" read as "/" where the URL standard reads it so.
    std::string_view CleanUrl(std::string_view value) {
        size_t b = 0, e = value.size();
        while (b < e && static_cast<unsigned char>(value[b]) <= 0x20) ++b;
        while (e > b && static_cast<unsigned char>(value[e - 1]) <= 0x20) --e;
        value = value.substr(b, e - b);
        const auto dropped = [](char c) { return c == '\t' || c == '\n' || c == '\r'; };
        if (std::none_of(value.begin(), value.end(), dropped)) return WithUrlSlashes(value);
        m_url.clear();
        for (const char c : value)
            if (!dropped(c)) m_url += c;
        return WithUrlSlashes(m_url);
    }
    std::string_view WithUrlSlashes(std::string_view url) {
        if (!HasUrlBackslashes(url)) return url;
        if (url.data() != m_url.data()) m_url.assign(url);
        ReadBackslashesAsSlashes(m_url);
        return m_url;
    }

    void Resource(const Html5Attribute* a, bool fetched = true) {
        if (a) m_resources.Add(CleanUrl(a->Value), LineAt(*a), fetched);
    }
    void AddLink(std::string_view value, LineNumber line) {
        const std::string_view url = CleanUrl(value);
        m_links.Add(url.substr(0, url.find('?')), line);
        AddExternalLink(m_external, url, line);
    }
    void Link(const Html5Attribute* a) {
        if (a) AddLink(a->Value, LineAt(*a));
    }

    void Form() {
        Link(Attr("action"));
        if (const Html5Attribute* n = Attr("name")) {
            const LineNumber line = LineAt(*n);
            m_anchors.Add(n->Value, line);
            m_forms.Add(n->Value, line);
        }
    }

    // <img> and <source>: the src, and every candidate of the srcset; at 1x a
    // browser fetches the src, or the first candidate when there is no src.
    void Image() {
        const Html5Attribute* src = Attr("src");
        Resource(src);
        const Html5Attribute* srcset = Attr("srcset");
        if (!srcset) return;
        struct Walk {
            std::string_view Value;
            LineNumber Line;
            size_t Counted;
            bool FirstFetched;
        } walk{srcset->Value, LineAt(*srcset), 0, !src || CleanUrl(src->Value).empty()};
        // Two pointers only: the callback is kept without an allocation.
        ForEachSrcsetUrl(walk.Value, [w = &walk, list = &m_resources](std::string_view url, size_t at) {
            w->Line += LineEndsIn(w->Value.substr(w->Counted, at - w->Counted));
            w->Counted = at;
            list->Add(url, w->Line, w->FirstFetched);
            w->FirstFetched = false;
        });
    }

    // SVG <image> and <use>: the file part of href (or the older xlink:href).
    void SvgReference() {
        const Html5Attribute* a = Attr("href");
        if (!a) a = Attr("xlink:href");
        if (!a) return;
        const std::string_view url = CleanUrl(a->Value);
        m_resources.Add(url.substr(0, url.find('#')), LineAt(*a));
    }

    void LinkElement() {
        const Html5Attribute* href = Attr("href");
        if (!href) return;
        const Html5Attribute* rel = Attr("rel");
        const std::string_view rels = rel ? rel->Value : std::string_view();
        if (HasWord(rels, {"stylesheet"})) {
            const std::string_view url = CleanUrl(href->Value);
            const LineNumber line = LineAt(*href);
            m_resources.Add(url, line);
            m_sheets.Add(url, line);
        } else if (HasWord(rels, {"icon", "preload", "modulepreload", "manifest", "apple-touch-icon"})) {
            Resource(href);
        } else {
            Link(href);
        }
    }

    void Base() {
        const Html5Attribute* href = Attr("href");
        if (m_has_base || !href) return;
        m_has_base = true;
        m_base = CleanUrl(href->Value);
        m_base_line = LineAt(*href);
    }

    void Meta() {
        const Html5Attribute* equiv = Attr("http-equiv");
        const Html5Attribute* content = Attr("content");
        if (const Html5Attribute* property = Attr("property"); property && content) {
            const std::string_view name = TrimHtmlSpace(property->Value);
            if (EqualsIgnoringAsciiCase(name, "og:image") || EqualsIgnoringAsciiCase(name, "og:url"))
                m_meta_urls.Add(CleanUrl(content->Value), LineAt(*content));
        }
        if (!equiv || !content || !EqualsIgnoringAsciiCase(TrimHtmlSpace(equiv->Value), "refresh")) return;
        size_t at = 0;
        const std::string_view url = RefreshUrl(content->Value, at);
        if (url.empty()) return;
        AddLink(url, LineAt(*content) + LineEndsIn(content->Value.substr(0, at)));
        // A refresh at once, the first one, makes the page a redirect (when it declares no anchor).
        const std::string_view delay = TrimLeadingHtmlSpace(content->Value);
        if (!m_redirect_seen && delay.starts_with('0') && (delay.size() < 2 || delay[1] < '0' || delay[1] > '9')) {
            const std::string_view clean = CleanUrl(url);
            m_redirect.assign(clean.substr(0, clean.find('?')));
        }
        m_redirect_seen = true;
    }

    void Css(std::string_view css, LineNumber first_line) {
        ForEachCssReference(css, first_line, [&](std::string_view entry, LineNumber line, bool is_import) {
            m_resources.Add(entry, line);
            if (is_import) m_sheets.Add(entry, line);
        });
    }

    // Script assignments of a quoted address to a .src ("img.src = 'a.gif'"):
    // what a script loads that no tag names. An expression or a string that
    // is only the start of one ("'pics/' + name") tells no file.
    void ScriptAssignments(std::string_view script) {
        const size_t base = size_t(script.data() - m_page.data());
        const size_t n = script.size();
        // The next LF and the next CR, each searched for again only once a
        // question has passed it, so a script of one kind of line end is read once.
        size_t next_lf = 0, next_cr = 0;
        bool searched = false;
        const auto line_end = [&](size_t from) {
            if (!searched || (next_lf < from && next_lf != n)) next_lf = std::min(script.find('\n', from), n);
            if (!searched || (next_cr < from && next_cr != n)) next_cr = std::min(script.find('\r', from), n);
            searched = true;
            return std::min(next_lf, next_cr);
        };
        for (size_t dot = script.find('.'); dot != std::string_view::npos; dot = script.find('.', dot + 1)) {
            if (dot == 0 || IsHtmlSpace(script[dot - 1]) || !StartsWithNoCase(script.substr(dot + 1), "src")) continue;
            size_t i = dot + 4;
            while (i < n && (script[i] == ' ' || script[i] == '\t')) ++i;
            if (i >= n || script[i] != '=' || (i + 1 < n && script[i + 1] == '=')) continue;
            ++i;
            while (i < n && (script[i] == ' ' || script[i] == '\t')) ++i;
            if (i >= n || (script[i] != '"' && script[i] != '\'')) continue;
            const char quote = script[i];
            const size_t end = line_end(i);
            const size_t close = script.find(quote, i + 1);
            if (close == std::string_view::npos || close >= end) continue;
            size_t after = close + 1;
            while (after < n && (script[after] == ' ' || script[after] == '\t')) ++after;
            if (after < n && script[after] == '+') continue;
            m_resources.Add(script.substr(i + 1, close - i - 1), m_lines.LineAt(base + i + 1));
            dot = close;
        }
    }

    void FlushServerPaths(size_t before) {
        while (m_next_server_path < m_server_paths.size() && m_server_paths[m_next_server_path].first <= before) {
            const auto& [at, path] = m_server_paths[m_next_server_path++];
            m_links.Add(path, m_lines.LineAt(at));
        }
    }

    std::string_view m_page;
    LineCounter m_lines;
    UniqueList m_resources, m_links, m_anchors, m_forms, m_ids, m_sheets, m_meta_urls, m_external;
    const std::vector<Html5Attribute>* m_attrs = nullptr;
    std::string m_url;  // a cleaned URL, when cleaning had to copy
    std::string m_base;
    LineNumber m_base_line = 0;
    std::string m_redirect;  // the link of a refresh at once
    bool m_redirect_seen = false;
    bool m_has_base = false;
    std::vector<std::pair<size_t, std::string>> m_server_paths;
    size_t m_next_server_path = 0;
};

}  // namespace

void ForEachSrcsetUrl(std::string_view s, const std::function<void(std::string_view, size_t)>& on_candidate) {
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && (IsHtmlSpace(s[i]) || s[i] == ',')) ++i;
        if (i >= n) return;
        const size_t url_from = i;
        while (i < n && !IsHtmlSpace(s[i])) ++i;
        std::string_view url = s.substr(url_from, i - url_from);
        if (url.back() == ',') {
            // "a.png," ends its candidate without descriptors.
            while (!url.empty() && url.back() == ',') url.remove_suffix(1);
        } else {
            // Descriptors up to the "," that ends the candidate; a "," inside brackets does not.
            bool in_parens = false;
            for (; i < n; ++i) {
                const char c = s[i];
                if (in_parens) {
                    if (c == ')') in_parens = false;
                } else if (c == '(') {
                    in_parens = true;
                } else if (c == ',') {
                    ++i;
                    break;
                }
            }
        }
        if (!url.empty()) on_candidate(url, url_from);
    }
}

std::string_view RefreshUrl(std::string_view content, size_t& at) {
    const size_t n = content.size();
    size_t i = 0;
    const auto skip_spaces = [&] {
        while (i < n && IsHtmlSpace(content[i])) ++i;
    };
    skip_spaces();
    const size_t digits = i;
    while (i < n && content[i] >= '0' && content[i] <= '9') ++i;
    if (i == digits && (i >= n || content[i] != '.')) return {};
    while (i < n && ((content[i] >= '0' && content[i] <= '9') || content[i] == '.')) ++i;
    if (i >= n) return {};
    if (content[i] != ';' && content[i] != ',' && !IsHtmlSpace(content[i])) return {};
    skip_spaces();
    if (i < n && (content[i] == ';' || content[i] == ',')) ++i;
    skip_spaces();
    if (i >= n) return {};
    size_t from = i;
    // "url=" may stand before the address, in any letter case and with blanks around "=".
    if (StartsWithNoCase(content.substr(i), "url")) {
        size_t j = i + 3;
        while (j < n && IsHtmlSpace(content[j])) ++j;
        if (j < n && content[j] == '=') {
            ++j;
            while (j < n && IsHtmlSpace(content[j])) ++j;
            from = j;
        }
    }
    std::string_view url = content.substr(from);
    if (!url.empty() && (url[0] == '"' || url[0] == '\'')) {
        const char quote = url[0];
        url.remove_prefix(1);
        ++from;
        url = url.substr(0, url.find(quote));
    }
    at = from;
    return url;
}

TPageLinks ExtractPageLinksHtml5(const std::string& page_file, std::uint64_t max_page_bytes) {
    TPageLinks result;
    result.Reading = PageReading::Html5;

    // One buffer, tokenizer and collector per thread, so their memory serves page after page.
    thread_local std::string page;
    thread_local Html5Tokenizer tokenizer;
    thread_local PageCollector collector;
    int error = 0;
    if (!ReadFileBytes(page_file, page, &error, max_page_bytes, &result.FileSize)) {
        if (error == EFBIG) result.TooLargeSize = result.FileSize;
        else if (error != 0) result.ReadError = SystemErrorText(error);
        return result;
    }
    collector.Start(page, IsAspPage(page_file));
    tokenizer.Run(page, collector);
    collector.EndPage();
    // A huge page's buffer is not kept for the small ones after it, and goes
    // before the lists are copied out: on a page of millions of links the
    // page, the lists and their copies would otherwise all be held at once.
    if (page.capacity() > (64u << 20)) std::string().swap(page);  // assigning an empty one would keep the room
    collector.Finish(result);
    return result;
}

}  // namespace lm
