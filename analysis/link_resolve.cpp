#include "analysis/link_resolve.h"

#include "platform/files.h"
#include "platform/text.h"

namespace lm {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool IsLocalLink(std::string_view link) {
    const std::string_view t = TrimView(link);
    // A scheme is a letter and at least one more letter, digit, "+", "-" or
    // "." before the ":". One letter alone is a drive or a file name, so
    // a:b.htm stays local.
    const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (t.empty() || !is_letter(t[0])) return true;
    size_t end = 1;
    while (end < t.size() && (is_letter(t[end]) || (t[end] >= '0' && t[end] <= '9') || t[end] == '+' ||
                              t[end] == '-' || t[end] == '.'))
        ++end;
    if (end < 2 || end >= t.size() || t[end] != ':') return true;
    // A file: address names a place on the author's own machine; on a
    // published site it is broken for every visitor, so it is checked.
    const std::string_view scheme = t.substr(0, end);
    const bool is_file = scheme.size() == 4 && (scheme[0] | 0x20) == 'f' && (scheme[1] | 0x20) == 'i' &&
                         (scheme[2] | 0x20) == 'l' && (scheme[3] | 0x20) == 'e';
    return is_file;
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
    std::string out;
    out.reserve(path_part.size());
    for (size_t i = 0; i < path_part.size(); ++i) {
        if (path_part[i] == '%' && i + 2 < path_part.size() && HexValue(path_part[i + 1]) >= 0 &&
            HexValue(path_part[i + 2]) >= 0) {
            out += char(HexValue(path_part[i + 1]) * 16 + HexValue(path_part[i + 2]));
            i += 2;
        } else {
            out += path_part[i];
        }
    }
    return out;
}

bool ChangesAsFilePart(std::string_view path_part) {
    return path_part.find('%') != std::string_view::npos || path_part.find('?') != std::string_view::npos;
}

}  // namespace lm
