#include "cli/output.h"

#include <unicode/utf8.h>

#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <filesystem>

#include "platform/files.h"

namespace lm::cli {

namespace {

// The bytes with U+FFFD for every byte that is no part of a valid UTF-8
// character; `valid` tells whether there was none.
std::string ReplaceInvalid(std::string_view bytes, bool& valid) {
    std::string out;
    out.reserve(bytes.size());
    valid = true;
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const int32_t n = int32_t(bytes.size());
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) {
            // U8_NEXT skips the whole ill-formed sequence; each of its bytes is one replacement.
            valid = false;
            for (int32_t k = start; k < i; ++k) out += "\xEF\xBF\xBD";
        } else {
            out.append(bytes.substr(size_t(start), size_t(i - start)));
        }
    }
    return out;
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::string Escape(std::string_view text, bool property) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '%': out += "%25"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            case ':': out += property ? "%3A" : ":"; break;
            case ',': out += property ? "%2C" : ","; break;
            default: out += c;
        }
    }
    return out;
}

struct GithubKind {
    const char* Command;
    const char* Title;
};

GithubKind GithubKindOf(FindingKind kind) {
    switch (kind) {
        case FindingKind::MissingResource: return {"error", "Missing resource"};
        case FindingKind::BrokenLink: return {"error", "Broken link"};
        case FindingKind::BrokenAnchor: return {"error", "Broken anchor"};
        case FindingKind::UnusedAnchor: return {"warning", "Unused anchor"};
        case FindingKind::UnreferencedFile: return {"warning", "Unreferenced file"};
        case FindingKind::UnjudgeableBase: return {"warning", "Links not checked"};
        case FindingKind::YoWord: return {"error", "Word without ё"};
        case FindingKind::DoubtfulWord: return {"warning", "Doubtful word"};
        case FindingKind::Unreadable: return {"error", "Unreadable"};
        case FindingKind::PageTooLarge: return {"error", "Page too large"};
    }
    return {"error", ""};
}

}  // namespace

void PutBytes(Json& object, std::string_view key, std::string_view bytes) {
    bool valid = true;
    std::string text = ReplaceInvalid(bytes, valid);
    object[std::string(key)] = std::move(text);
    if (!valid) object[std::string(key) + "_hex"] = Hex(bytes);
}

std::string RelativeToFolder(std::string_view folder, std::string_view path) {
    if (path.size() > folder.size() && path.starts_with(folder)) return std::string(path.substr(folder.size()));
    return std::string(path);
}

Json JsonHeader(std::string_view command, std::string_view folder_key, std::string_view folder,
                const TSettings& settings) {
    Json doc = Json::object();
    doc["tool"] = "linkmeter-cli";
    doc["schema_version"] = 1;
    doc["version"] = LINKMETER_VERSION;
    doc["command"] = command;
    PutBytes(doc, folder_key, folder);
    Json s = Json::object();
    s["recursive"] = settings.RecursiveScan;
    s["html5"] = settings.Html5Reading;
    s["max_page_size_mb"] = settings.MaxPageSizeMB;
    s["unused_anchors"] = settings.ShowUnusedAnchors;
    s["unused_files"] = settings.ShowUnusedFiles;
    PutBytes(s, "exclusion_folders", settings.ExclusionFolders);
    s["encoding"] = settings.YoEncoding;
    s["doubtful"] = settings.CheckEYoWords;
    s["alpha_order"] = settings.AlphaOrder;
    doc["settings"] = std::move(s);
    return doc;
}

Json FindingsJson(const std::vector<Finding>& findings, std::string_view folder) {
    Json out = Json::array();
    for (const Finding& f : findings) {
        Json item = Json::object();
        item["kind"] = FindingKindName(f.Kind);
        PutBytes(item, "page", RelativeToFolder(folder, f.Page));
        item["line"] = f.Line > 0 ? Json(f.Line) : Json(nullptr);
        // An unreferenced file is its own entry, named like the pages.
        PutBytes(item, "entry", f.Kind == FindingKind::UnreferencedFile ? RelativeToFolder(folder, f.Entry) : f.Entry);
        if (!f.Target.empty()) PutBytes(item, "target", RelativeToFolder(folder, f.Target));
        out.push_back(std::move(item));
    }
    return out;
}

void PutSummary(Json& document) {
    constexpr FindingKind kKinds[] = {
        FindingKind::MissingResource, FindingKind::BrokenLink,       FindingKind::BrokenAnchor,
        FindingKind::UnusedAnchor,    FindingKind::UnreferencedFile, FindingKind::UnjudgeableBase,
        FindingKind::YoWord,          FindingKind::DoubtfulWord,     FindingKind::Unreadable,
        FindingKind::PageTooLarge,
    };
    Json summary = Json::object();
    for (const FindingKind kind : kKinds) summary[std::string(FindingKindName(kind))] = 0;
    int total = 0;
    if (const auto found = document.find("findings"); found != document.end()) {
        for (const Json& finding : *found) {
            summary[finding["kind"].get<std::string>()] = summary[finding["kind"].get<std::string>()].get<int>() + 1;
            ++total;
        }
    }
    summary["total"] = total;
    document["summary"] = std::move(summary);
}

std::vector<std::string> IgnorePatterns(std::string_view file_text) {
    std::vector<std::string> patterns;
    while (!file_text.empty()) {
        const size_t end = file_text.find('\n');
        std::string_view line = file_text.substr(0, end);
        file_text.remove_prefix(end == std::string_view::npos ? file_text.size() : end + 1);
        const size_t last = line.find_last_not_of(" \t\r");
        line = line.substr(0, last == std::string_view::npos ? 0 : last + 1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        patterns.emplace_back(line);
    }
    return patterns;
}

void DropIgnored(std::vector<std::string>& lines, std::vector<Finding>& findings, std::string_view folder,
                 const std::vector<std::string>& patterns, std::string_view all_clear) {
    // A report without findings (the all-clear line) has nothing to drop.
    if (patterns.empty() || findings.empty()) return;
    auto ignored = [&](const Finding& f) {
        const std::string entry =
            f.Kind == FindingKind::UnreferencedFile ? RelativeToFolder(folder, f.Entry) : f.Entry;
        for (const std::string& p : patterns)
            if (::fnmatch(p.c_str(), entry.c_str(), 0) == 0) return true;
        return false;
    };
    std::vector<std::string> kept_lines;
    std::vector<Finding> kept_findings;
    size_t next = 0;  // the finding of the next finding line
    for (size_t start = 0; start < lines.size();) {
        size_t end = start;
        while (end < lines.size() && !lines[end].empty()) ++end;
        // A section is a header with "- " or "+ " lines, or lines that are findings each.
        auto is_entry = [](const std::string& l) { return l.starts_with("- ") || l.starts_with("+ "); };
        const bool headed =
            end - start > 1 && std::all_of(lines.begin() + long(start) + 1, lines.begin() + long(end), is_entry);
        std::vector<std::string> section;
        if (headed) section.push_back(lines[start]);
        for (size_t i = headed ? start + 1 : start; i < end; ++i) {
            if (next >= findings.size()) throw std::logic_error("a report line without its finding");
            if (ignored(findings[next])) {
                ++next;
                continue;
            }
            kept_findings.push_back(std::move(findings[next++]));
            section.push_back(lines[i]);
        }
        if (section.size() > (headed ? 1u : 0u)) {
            if (!kept_lines.empty()) kept_lines.emplace_back();
            for (std::string& l : section) kept_lines.push_back(std::move(l));
        }
        start = end;
        while (start < lines.size() && lines[start].empty()) ++start;
    }
    if (next != findings.size()) throw std::logic_error("a finding without its report line");
    if (kept_lines.empty() && !all_clear.empty()) kept_lines.emplace_back(all_clear);
    lines = std::move(kept_lines);
    findings = std::move(kept_findings);
}

std::string GithubEscapeData(std::string_view text) { return Escape(text, false); }

std::string GithubEscapeProperty(std::string_view text) { return Escape(text, true); }

std::string GithubCommand(const Finding& finding, std::string_view current_folder) {
    const GithubKind kind = GithubKindOf(finding.Kind);
    std::string file = std::filesystem::path(finding.Page).lexically_relative(std::string(current_folder)).native();
    if (file.empty()) file = finding.Page;
    std::string line = "::";
    line += kind.Command;
    line += " file=";
    line += GithubEscapeProperty(file);
    if (finding.Line > 0) {
        line += ",line=";
        line += std::to_string(finding.Line);
    }
    line += ",title=";
    line += GithubEscapeProperty(kind.Title);
    line += "::";
    if (finding.Kind == FindingKind::UnreferencedFile) {
        line += "nothing refers to this file";
    } else if (finding.Kind == FindingKind::UnjudgeableBase) {
        line += GithubEscapeData("relative links not checked: <base href=\"" + finding.Entry +
                                 "\"> leads outside the site");
    } else {
        line += GithubEscapeData(finding.Entry);
    }
    return line;
}

std::string DumpJson(const Json& document) { return document.dump(2); }

}  // namespace lm::cli
