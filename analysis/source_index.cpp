#include "analysis/source_index.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/site_address.h"
#include "platform/text.h"

namespace lm {

namespace {

std::string_view ExtensionOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

// An entry as the index keeps it: without "./", "../" or "/" before it.
std::string_view Bare(std::string_view entry) {
    while (true) {
        if (entry.starts_with("./")) entry.remove_prefix(2);
        else if (entry.starts_with("../")) entry.remove_prefix(3);
        else if (entry.starts_with("/")) entry.remove_prefix(1);
        else return entry;
    }
}

bool Splits(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '"':
    case '\'':
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '|':
    case '`':
    case ',': return true;
    default: return false;
    }
}

// "name.md" for "name", "name#part" -> "name.md#part": a generator's reference to a page by its name alone
// ("/guide" in a shortcode, "guide" in a :doc: role) written as the page's source file.
std::string WithSourceExtension(std::string_view target, std::string_view ext) {
    const size_t path_end = std::min(target.find_first_of("?#"), target.size());
    const std::string_view path = target.substr(0, path_end);
    if (path.empty() || path.ends_with('/') || !ExtensionOf(path.substr(path.rfind('/') + 1)).empty())
        return std::string(target);
    return std::string(path) + std::string(ext) + std::string(target.substr(path_end));
}

std::string_view Unquoted(std::string_view text) {
    text = TrimView(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    return text;
}

// What a template tag (the text between "{{" and "}}" or "{%" and "%}") puts into the page where it
// stands, as far as links go: the site's base address nothing, a link tag or a reference shortcode its
// target, anything else its own words between breaks.
std::string TagTarget(std::string_view inner) {
    inner = TrimView(inner);
    // "{{< relref "x" >}}" and "{{% ref "x" %}}": the shortcode's own delimiters.
    if (!inner.empty() && (inner.front() == '<' || inner.front() == '%')) inner.remove_prefix(1);
    if (!inner.empty() && (inner.back() == '>' || inner.back() == '%')) inner.remove_suffix(1);
    inner = TrimView(inner);
    const size_t space = std::min(inner.find_first_of(" \t"), inner.size());
    const std::string_view name = inner.substr(0, space);
    std::string_view argument = TrimView(inner.substr(space));
    if (name == "relref" || name == "ref") {
        if (argument.starts_with("path=")) argument.remove_prefix(5);
        argument = Unquoted(argument.substr(0, std::min(argument.find_first_of(" \t"), argument.size())));
        return WithSourceExtension(argument, ".md");
    }
    if (name == "link") return std::string(Unquoted(argument));
    const auto address_filter = [](std::string_view word) {
        for (const std::string_view filter :
             {"relative_url", "absolute_url", "relURL", "absURL", "relLangURL", "absLangURL"})
            if (word == filter) return true;
        return false;
    };
    // {{ relURL "x/" }}
    if (address_filter(name)) return std::string(Unquoted(argument));
    if (name == "site.baseurl" || name == "site.url") return std::string();
    // {{ "/x/" | relative_url }}, {{ "x/" | relURL }}
    const size_t bar = inner.find('|');
    if (bar != std::string_view::npos) {
        const std::string_view filter = TrimView(inner.substr(bar + 1));
        if (address_filter(filter.substr(0, std::min(filter.find_first_of(" \t"), filter.size()))))
            return std::string(Unquoted(inner.substr(0, bar)));
    }
    // Any other tag: its words stay words ("{{ 'css/x.css' | url }}", "{{ pathto('x.html', 1) }}").
    return " " + std::string(inner) + " ";
}

// A line as the links in it read once the generator has run: template tags replaced by what they put
// there (the tail after "{{ site.baseurl }}", the target of "{% link %}" and of "relref"), a reST
// ":doc:" role by the source file it names.
std::string PlainLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '{' && i + 1 < line.size() && (line[i + 1] == '{' || line[i + 1] == '%')) {
            const size_t end = line.find(line[i + 1] == '{' ? "}}" : "%}", i + 2);
            if (end == std::string_view::npos) break;
            out += TagTarget(line.substr(i + 2, end - i - 2));
            i = end + 2;
            continue;
        }
        if (line.compare(i, 6, ":doc:`") == 0) {
            const size_t end = line.find('`', i + 6);
            if (end == std::string_view::npos) break;
            std::string_view target = line.substr(i + 6, end - i - 6);
            // ":doc:`text <name>`"
            if (target.ends_with('>') && target.find('<') != std::string_view::npos)
                target = target.substr(target.rfind('<') + 1, target.size() - target.rfind('<') - 2);
            out += ' ' + WithSourceExtension(target, ".rst") + ' ';
            i = end + 1;
            continue;
        }
        out += line[i++];
    }
    out.append(line.substr(i));
    return out;
}

// "guide/x.md#part" for "x.md#part" written in a file of the folder "guide": a relative entry as the
// path from the source folder. Empty when it leaves the folder or is no path.
std::string ResolvedAgainst(std::string_view folder, std::string_view token) {
    if (folder.empty() || token.starts_with('/') || token.starts_with('#') || token.starts_with('?') ||
        token.find(':') != std::string_view::npos)
        return {};
    const size_t path_end = std::min(token.find_first_of("?#"), token.size());
    std::vector<std::string_view> parts;
    const auto push = [&](std::string_view text, bool last) {
        size_t start = 0;
        while (start <= text.size()) {
            const size_t slash = std::min(text.find('/', start), text.size());
            const std::string_view part = text.substr(start, slash - start);
            if (part == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else if (part != "." && (!part.empty() || (last && slash == text.size()))) parts.push_back(part);
            start = slash + 1;
        }
        return true;
    };
    if (!push(folder, false) || !push(token.substr(0, path_end), true)) return {};
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k) out.append(k ? "/" : "").append(parts[k]);
    return out + std::string(token.substr(path_end));
}

}  // namespace

bool IsSourceFileName(std::string_view name) {
    static constexpr std::string_view kExtensions[] = {".md",     ".markdown", ".mdown", ".rst",   ".txt",
                                                       ".adoc",   ".asciidoc", ".asc",   ".html",  ".htm",
                                                       ".liquid", ".njk",      ".j2",    ".jinja", ".tmpl",
                                                       ".yml",    ".yaml",     ".toml",  ".json"};
    const std::string ext = AsciiLower(ExtensionOf(name));
    return std::find(std::begin(kExtensions), std::end(kExtensions), ext) != std::end(kExtensions);
}

std::vector<std::string> SourceForms(std::string_view entry) {
    const size_t path_end = std::min(entry.find_first_of("?#"), entry.size());
    const std::string_view path = Bare(entry.substr(0, path_end));
    const std::string rest(entry.substr(path_end));
    std::vector<std::string> forms{std::string(path) + rest};
    std::string_view stem;
    if (path.ends_with("/index.html")) stem = path.substr(0, path.size() - 11);
    else if (path.ends_with(".html")) stem = path.substr(0, path.size() - 5);
    else if (path.ends_with(".htm")) stem = path.substr(0, path.size() - 4);
    else if (path.ends_with("/")) stem = path.substr(0, path.size() - 1);
    else if (!path.empty() && ExtensionOf(path.substr(path.rfind('/') + 1)).empty()) stem = path;
    if (!stem.empty())
        for (const char* ext : {".md", ".markdown", ".rst", ".adoc", "/index.md", "/_index.md", "/README.md"})
            forms.push_back(std::string(stem) + ext + rest);
    return forms;
}

std::string SourceIndex::PageKey(std::string_view relative_path) {
    std::string_view key = relative_path;
    const size_t slash = key.rfind('/');
    const std::string_view name = key.substr(slash == std::string_view::npos ? 0 : slash + 1);
    const std::string_view ext = ExtensionOf(name);
    key.remove_suffix(ext.size());
    for (const std::string_view index : {"index", "_index", "README"})
        if (key == index || key.ends_with("/" + std::string(index))) {
            key.remove_suffix(index.size());
            if (!key.empty()) key.remove_suffix(1);
        }
    return std::string(key);
}

void SourceIndex::AddText(const std::string& file, std::string_view text, std::string_view root) {
    const auto index = std::uint32_t(m_files.size());
    m_files.push_back(file);
    std::string_view relative = file;
    if (!root.empty() && relative.starts_with(root)) relative.remove_prefix(root.size());
    m_file_keys.push_back(PageKey(relative));
    const size_t slash = relative.rfind('/');
    // A relative path in a page's text leads from the page's folder; in an HTML template or include it
    // leads from whichever page uses it, so it is kept as written alone.
    const std::string ext = AsciiLower(ExtensionOf(relative.substr(slash == std::string_view::npos ? 0 : slash + 1)));
    const bool templated = ext == ".html" || ext == ".htm";
    const std::string_view folder =
        templated ? std::string_view() : relative.substr(0, slash == std::string_view::npos ? 0 : slash);
    LineNumber line = 1;
    std::string last;
    LineNumber last_line = 0;
    const auto hit = [&](std::string_view token) {
        // One hit per token and line.
        if (last_line == line && last == token) return;
        last.assign(token);
        last_line = line;
        std::vector<Hit>& hits = m_hits[std::string(token)];
        if (hits.empty() || hits.back().File != index || hits.back().Line != line) hits.push_back({index, line});
    };
    const auto add = [&](std::string_view token) {
        // "href=x" and "src=x" in a template: the value is the token.
        const size_t eq = token.find('=');
        if (eq != std::string_view::npos && eq > 0 && token.find_first_of("/.:#?") > eq) token.remove_prefix(eq + 1);
        // A relative path is also kept as the path from the source folder.
        if (!folder.empty() && token.find_first_of("/.") != std::string_view::npos)
            if (const std::string resolved = ResolvedAgainst(folder, token); !resolved.empty()) hit(resolved);
        token = Bare(token);
        if (!token.empty()) hit(token);
        // "%D0%B3" for "г": looked up decoded, as the entries are.
        if (token.find('%') != std::string_view::npos) hit(PercentDecoded(token));
    };
    size_t line_start = 0;
    while (line_start <= text.size()) {
        const size_t line_end = std::min(text.find('\n', line_start), text.size());
        std::string_view raw = text.substr(line_start, line_end - line_start);
        std::string plain;
        if (raw.find("{{") != std::string_view::npos || raw.find("{%") != std::string_view::npos ||
            raw.find(":doc:`") != std::string_view::npos) {
            plain = PlainLine(raw);
            raw = plain;
        }
        size_t start = 0;
        for (size_t i = 0; i <= raw.size(); ++i) {
            if (i == raw.size() || Splits(raw[i])) {
                if (i > start) add(raw.substr(start, i - start));
                start = i + 1;
            }
        }
        line_start = line_end + 1;
        ++line;
    }
}

void SourceIndex::AddFolder(const std::string& folder, std::string_view skip) {
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string root = folder.ends_with('/') ? folder : folder + "/";
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
    for (; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().native();
        const std::string path = entry.path().native();
        if (entry.is_directory(error)) {
            if (name.starts_with(".") || name == "_site" || name == "public" || name == "node_modules" ||
                name == "_build" || (!skip.empty() && (path + "/") == skip))
                it.disable_recursion_pending();
            continue;
        }
        if (!entry.is_regular_file(error) || !IsSourceFileName(name)) continue;
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        AddText(path, text, root);
    }
}

std::optional<SourcePlace> SourceIndex::Find(std::string_view entry, std::string_view page_key) const {
    // The page's own source: its key, or failing that a key ending with it (a source folder that holds
    // the generator's content folder: "content/guide" for the page "guide").
    const std::string tail = "/" + std::string(page_key);
    const auto own = [&](const Hit& h) { return m_file_keys[h.File] == page_key; };
    const auto own_below = [&](const Hit& h) { return !page_key.empty() && m_file_keys[h.File].ends_with(tail); };
    std::vector<Hit> hits;
    const auto collect = [&](const std::vector<std::string>& forms, bool own_only) {
        for (const std::string& form : forms) {
            const auto it = m_hits.find(form);
            if (it == m_hits.end()) continue;
            for (const Hit& h : it->second)
                if ((!own_only || own(h) || own_below(h)) && std::none_of(hits.begin(), hits.end(), [&](const Hit& o) {
                        return o.File == h.File && o.Line == h.Line;
                    }))
                    hits.push_back(h);
        }
    };
    const size_t slash = page_key.rfind('/');
    const auto collect_entry = [&](std::string_view written) {
        std::vector<std::string> forms = SourceForms(written);
        const size_t path_end = std::min(written.find_first_of("?#"), written.size());
        // A link of a page to itself ("./#part", "#part"): its source names its own file, or nothing before "#".
        if (Bare(written.substr(0, path_end)).empty() && path_end < written.size()) {
            const std::string rest(written.substr(path_end));
            const std::string name(page_key.substr(slash == std::string_view::npos ? 0 : slash + 1));
            for (const char* ext : {".md", ".markdown", ".rst", ".adoc"})
                if (!name.empty()) forms.push_back(name + ext + rest);
            forms.push_back(rest);
        }
        collect(forms, false);
        // A root address ("/guide/update/") that the page's source wrote relative to its own folder
        // ("update.md" in guide/format.md), as a shortcode resolves it.
        if (written.starts_with('/') && slash != std::string_view::npos) {
            const std::string folder = std::string(page_key.substr(0, slash + 1));
            const std::string_view bare = Bare(written);
            if (bare.starts_with(folder)) collect(SourceForms(bare.substr(folder.size())), true);
        }
    };
    const auto collect_written = [&](std::string_view written) {
        collect_entry(written);
        // A page's name in other letters than Latin is percent-encoded in the built page, not in its source.
        if (written.find('%') != std::string_view::npos) collect_entry(PercentDecoded(written));
    };
    collect_written(entry);
    if (m_site) {
        const PlacedEntry placed = PlaceEntry(*m_site, entry);
        if (placed.Place == EntryPlace::Local && placed.Entry != entry) collect_written(placed.Entry);
    }
    if (hits.size() > 1) {
        if (std::any_of(hits.begin(), hits.end(), own)) std::erase_if(hits, [&](const Hit& h) { return !own(h); });
        else std::erase_if(hits, [&](const Hit& h) { return !own_below(h); });
    }
    if (hits.size() != 1) return std::nullopt;
    return SourcePlace{m_files[hits[0].File], hits[0].Line};
}

}  // namespace lm
