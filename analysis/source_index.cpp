#include "analysis/source_index.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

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
    LineNumber line = 1;
    size_t start = 0;
    std::string last;
    LineNumber last_line = 0;
    const auto add = [&](std::string_view token) {
        // "href=x" and "src=x" in a template: the value is the token.
        const size_t eq = token.find('=');
        if (eq != std::string_view::npos && eq > 0 && token.find_first_of("/.:#?") > eq) token.remove_prefix(eq + 1);
        token = Bare(token);
        if (token.empty()) return;
        // One hit per token and line.
        if (last_line == line && last == token) return;
        last.assign(token);
        last_line = line;
        std::vector<Hit>& hits = m_hits[std::string(token)];
        if (hits.empty() || hits.back().File != index || hits.back().Line != line) hits.push_back({index, line});
    };
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\n' : text[i];
        if (c == '\n' || Splits(c)) {
            if (i > start) add(text.substr(start, i - start));
            start = i + 1;
            if (c == '\n') ++line;
        }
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
    std::vector<Hit> hits;
    std::vector<std::string> forms = SourceForms(entry);
    // A link of a page to itself ("./#part", "#part"): its source names its own file, or nothing before "#".
    const size_t path_end = std::min(entry.find_first_of("?#"), entry.size());
    if (Bare(entry.substr(0, path_end)).empty() && path_end < entry.size()) {
        const std::string rest(entry.substr(path_end));
        const size_t slash = page_key.rfind('/');
        const std::string own(page_key.substr(slash == std::string_view::npos ? 0 : slash + 1));
        for (const char* ext : {".md", ".markdown", ".rst", ".adoc"})
            if (!own.empty()) forms.push_back(own + ext + rest);
        forms.push_back(rest);
    }
    for (const std::string& form : forms) {
        const auto it = m_hits.find(form);
        if (it == m_hits.end()) continue;
        for (const Hit& h : it->second)
            if (std::none_of(hits.begin(), hits.end(),
                             [&](const Hit& o) { return o.File == h.File && o.Line == h.Line; }))
                hits.push_back(h);
    }
    if (hits.size() > 1) {
        std::erase_if(hits, [&](const Hit& h) { return m_file_keys[h.File] != page_key; });
    }
    if (hits.size() != 1) return std::nullopt;
    return SourcePlace{m_files[hits[0].File], hits[0].Line};
}

}  // namespace lm
