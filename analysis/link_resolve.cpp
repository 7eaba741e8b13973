#include "analysis/link_resolve.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace lm {

namespace {
// The scheme the text starts with, leading blanks ignored: a letter and at
// least one more letter, digit, "+", "-" or "." before a ":". One letter alone
// is a drive or a file name, so a:b.htm has none. Empty when there is none.
std::string_view SchemeOf(std::string_view link) {
    const std::string_view t = TrimView(link);
    const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (t.empty() || !is_letter(t[0])) return {};
    size_t end = 1;
    while (end < t.size() && (is_letter(t[end]) || (t[end] >= '0' && t[end] <= '9') || t[end] == '+' ||
                              t[end] == '-' || t[end] == '.'))
        ++end;
    if (end < 2 || end >= t.size() || t[end] != ':') return {};
    return t.substr(0, end);
}
}  // namespace

bool HasScheme(std::string_view link) { return !SchemeOf(link).empty(); }

bool IsLocalLink(std::string_view link) {
    const std::string_view scheme = SchemeOf(link);
    if (scheme.empty()) return true;
    // A file: address names a place on the author's own machine; on a
    // published site it is broken for every visitor, so it is checked.
    const bool is_file = scheme.size() == 4 && (scheme[0] | 0x20) == 'f' && (scheme[1] | 0x20) == 'i' &&
                         (scheme[2] | 0x20) == 'l' && (scheme[3] | 0x20) == 'e';
    return is_file;
}

bool IsHttpAddress(std::string_view text) {
    const std::string_view t = TrimView(text);
    const auto starts = [&](std::string_view scheme) {
        return t.size() >= scheme.size() && EqualsIgnoringAsciiCase(t.substr(0, scheme.size()), scheme);
    };
    return starts("http:") || starts("https:");
}

bool StartsWithWebScheme(std::string_view text) {
    const std::string_view t = TrimView(text);
    // Only ASCII can lower-case to the ASCII letters of a scheme, so the
    // longest scheme's worth of ASCII bytes decides without full case mapping.
    constexpr size_t kLongestScheme = 7;  // "mailto:"
    const std::string_view head = t.substr(0, kLongestScheme);
    std::string lower;
    if (IsAscii(head)) {
        lower.assign(head);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
    } else {
        lower = LowerUtf8(t);
    }
    for (std::string_view scheme : {"ftp:", "http:", "https:", "mailto:"})
        if (lower.starts_with(scheme)) return true;
    return false;
}

namespace {
// The part of a URL where "\\" may count as "/"; empty when none may.
size_t BackslashPartEnd(std::string_view url) {
    if (HasScheme(url) && !IsHttpAddress(url)) return 0;
    return std::min(url.find_first_of("?#"), url.size());
}
}  // namespace

bool HasUrlBackslashes(std::string_view url) {
    const size_t back = url.find('\\');
    return back != std::string_view::npos && back < BackslashPartEnd(url);
}

void ReadBackslashesAsSlashes(std::string& url) {
    const size_t end = BackslashPartEnd(url);
    std::replace(url.begin(), url.begin() + std::ptrdiff_t(end), '\\', '/');
}

ResolvedLink ResolveLink(std::string_view base_path, std::string_view link) {
    ResolvedLink out;
    const size_t hash = link.find('#');
    if (hash != std::string_view::npos) {
        out.Anchor = std::string(link.substr(hash + 1));
        link = link.substr(0, hash);
    }
    if (link.empty() && !out.Anchor.empty()) {
        out.Path = std::string(base_path);
        return out;
    }
    out.Path = ResolveLinkPath(base_path, link);
    return out;
}

std::string ResolveLinkPath(std::string_view base_path, std::string_view path_part) {
    std::string path;
    ResolveLinkPathInto(base_path, path_part, path);
    return path;
}

void ResolveLinkPathInto(std::string_view base_path, std::string_view path_part, std::string& path) {
    path.assign(FolderPart(base_path));
    const size_t folder_len = path.size();
    path.append(path_part);
    for (size_t i = folder_len; i < path.size(); ++i)
        if (path[i] == '\\') path[i] = '/';
    path = ExpandOwnedFileName(std::move(path));
}

std::string LinkFilePart(std::string_view path_part) {
    const size_t q = path_part.find('?');
    if (q != std::string_view::npos) path_part = path_part.substr(0, q);
    return PercentDecoded(path_part);
}

bool ChangesAsFilePart(std::string_view path_part) {
    return path_part.find('%') != std::string_view::npos || path_part.find('?') != std::string_view::npos;
}

namespace {
// Takes the "." and ".." segments out of what follows the first `floor`
// bytes of an absolute path (which end with "/"); a ".." never climbs into them.
void ExpandAbove(std::string& path, size_t floor) {
    const bool trailing_slash = path.size() > floor && path.back() == '/';
    const bool ends_in_dots = [&] {
        const size_t slash = path.rfind('/');
        const std::string_view last = std::string_view(path).substr(slash + 1);
        return slash >= floor - 1 && (last == "." || last == "..");
    }();
    size_t kept = floor;
    for (size_t from = floor; from <= path.size();) {
        size_t end = path.find('/', from);
        if (end == std::string::npos) end = path.size();
        const std::string_view seg(path.data() + from, end - from);
        if (seg == "..") {
            if (kept > floor) kept = std::string_view(path.data(), kept - 1).rfind('/') + 1;
        } else if (!seg.empty() && seg != ".") {
            std::memmove(path.data() + kept, seg.data(), seg.size());
            kept += seg.size();
            if (end < path.size()) path[kept++] = '/';
        }
        from = end + 1;
    }
    path.resize(kept);
    // "a/b" and "a/b/" stay apart, and "a/.." names a folder.
    if (!trailing_slash && !ends_in_dots && path.size() > floor && path.back() == '/') path.pop_back();
}
}  // namespace

void EntryFilePathInto(std::string_view folder_text, std::string_view base_path, std::string_view entry,
                       std::string& path, bool clamp_at_folder) {
    std::string_view base = base_path;
    if (!entry.empty() && entry[0] == '/') {
        entry.remove_prefix(1);
        base = folder_text;
    }
    const std::string_view file_part = entry.substr(0, entry.find('#'));
    const bool clamped =
        clamp_at_folder && !folder_text.empty() && folder_text.back() == '/' && base.starts_with(folder_text);
    if (!clamped) {
        if (ChangesAsFilePart(file_part)) {
            ResolveLinkPathInto(base, LinkFilePart(file_part), path);
        } else {
            ResolveLinkPathInto(base, file_part, path);
        }
        return;
    }
    path.assign(FolderPart(base));
    const size_t link_start = path.size();
    if (ChangesAsFilePart(file_part)) {
        path += LinkFilePart(file_part);
    } else {
        path.append(file_part);
    }
    for (size_t i = link_start; i < path.size(); ++i)
        if (path[i] == '\\') path[i] = '/';
    ExpandAbove(path, folder_text.size());
}

std::string UrlPathWithoutDots(std::string_view path) {
    std::string out;
    std::vector<std::string_view> kept;
    size_t from = path.starts_with('/') ? 1 : 0;
    bool folder = path.empty() || path.ends_with('/');
    while (from <= path.size()) {
        size_t end = path.find('/', from);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view seg = path.substr(from, end - from);
        const bool dot = seg == "." || EqualsIgnoringAsciiCase(seg, "%2e");
        const bool dots = seg == ".." || EqualsIgnoringAsciiCase(seg, ".%2e") || EqualsIgnoringAsciiCase(seg, "%2e.") ||
                          EqualsIgnoringAsciiCase(seg, "%2e%2e");
        const bool last = end == path.size();
        if (dots) {
            if (!kept.empty()) kept.pop_back();
            if (last) folder = true;
        } else if (dot) {
            if (last) folder = true;
        } else if (!last || !seg.empty()) {
            kept.push_back(seg);
        }
        from = end + 1;
    }
    out = "/";
    for (size_t i = 0; i < kept.size(); ++i) {
        out.append(kept[i]);
        if (i + 1 < kept.size() || folder) out += '/';
    }
    return out;
}

bool IsRelativeEntry(std::string_view entry) { return !entry.empty() && entry[0] != '/' && !HasScheme(entry); }

EntryBase ResolveBaseHref(std::string_view page_path, std::string_view folder_text, std::string_view base_href) {
    EntryBase out;
    std::string_view href = TrimView(base_href);
    // Another host, or another scheme, is no part of the folder on this disk.
    if (HasScheme(href) || href.starts_with("//") || href.starts_with("\\\\")) {
        out.Outside = true;
        return out;
    }
    href = href.substr(0, std::min(href.find('#'), href.find('?')));
    // Nothing, or only a fragment or a query: the page's own address still.
    if (href.empty()) {
        out.Path = std::string(page_path);
        return out;
    }
    EntryFilePathInto(folder_text, page_path, href, out.Path);
    // A base whose last segment is "." or ".." names that folder, not a file in its parent.
    const size_t slash = href.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? href : href.substr(slash + 1);
    if ((last == "." || last == "..") && !out.Path.ends_with('/')) out.Path += '/';
    out.Outside = !out.Path.starts_with(folder_text);
    return out;
}

}  // namespace lm
