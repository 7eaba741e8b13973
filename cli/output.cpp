/*
 * Turns a run's settings and findings into the JSON document and the GitHub Actions command lines
 * the CLI prints. JsonHeader opens a document, FindingJson gives one finding's object, and
 * PutBytes stores every path and entry so that bytes which are not UTF-8 can still be recovered.
 * WriteFindingsDocument counts the summary from the kinds alone, dumps the document with an empty
 * findings array, and lets WriteJsonStreamed write the items into that gap one at a time.
 * IgnorePatterns and DropIgnored filter a report by the same entry text the JSON shows.
 */
#include "cli/output.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <vector>

#include "checks/external_findings.h"
#include "checks/finding_kinds.h"
#include "platform/files.h"
#include "platform/text.h"
#include "settings/settings_table.h"

namespace lm::cli {

namespace {

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // High half first, so byte 0xC3 becomes "c3".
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
            // "%" is escaped too, so an escape already in the text cannot be read back as one.
            case '%': out += "%25"; break;
            case '\r': out += "%0D"; break;
            case '\n': out += "%0A"; break;
            // In a property, ":" and "," would end the value, since they separate the command's
            // parts and properties; "a:b" becomes "a%3Ab".
            case ':': out += property ? "%3A" : ":"; break;
            case ',': out += property ? "%2C" : ","; break;
            default: out += c;
        }
    }
    return out;
}

struct GithubKind {
    std::string_view Command;
    std::string_view Title;
};

// A link list's entries have no command of their own: none shows them.
GithubKind GithubKindOf(FindingKind kind) {
    const FindingKindRow& row = RowOf(kind);
    if (row.GithubLevel.empty()) return {"error", ""};
    return {row.GithubLevel, row.GithubTitle};
}

}  // namespace

void PutBytes(Json& object, std::string_view key, std::string_view bytes) {
    bool valid = true;
    std::string text = ReplaceInvalidUtf8(bytes, valid);
    object[std::string(key)] = std::move(text);
    if (!valid) object[std::string(key) + "_hex"] = Hex(bytes);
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
    for (const SettingRow* row : JsonSettingRows()) {
        // A setting marked AwayFromDefault appears only when changed; every other setting is
        // always listed.
        if (row->InJson == SettingInJson::AwayFromDefault && AtDefault(*row, settings)) continue;
        const SettingValue value = ValueOf(*row, settings);
        if (const bool* flag = std::get_if<bool>(&value)) s[std::string(row->JsonName)] = *flag;
        else if (const int* number = std::get_if<int>(&value)) s[std::string(row->JsonName)] = *number;
        else PutBytes(s, row->JsonName, std::get<std::string>(value));
    }
    doc["settings"] = std::move(s);
    return doc;
}

Json FindingJson(const Finding& f, std::string_view folder) {
    Json item = Json::object();
    item["kind"] = FindingKindName(f.Kind);
    PutBytes(item, "page", RelativeToFolder(folder, f.Page));
    item["line"] = f.Line > 0 ? Json(f.Line) : Json(nullptr);
    // An unreferenced file is its own entry, named like the pages.
    PutBytes(item, "entry", f.Kind == FindingKind::UnreferencedFile ? RelativeToFolder(folder, f.Entry) : f.Entry);
    if (IsExternalKind(f.Kind)) {
        // The text a report line shows in parentheses, as fields of their own.
        const ExternalDetails details = ExternalDetailsOf(f.Kind, f.Target);
        // Each key is first set to null so that it keeps its place in the ordered object; PutBytes
        // then overwrites it and may add the "_hex" key after it.
        item["status"] = details.Status ? Json(*details.Status) : Json(nullptr);
        item["error"] = nullptr;
        if (details.Error) PutBytes(item, "error", *details.Error);
        item["final_url"] = nullptr;
        if (details.FinalUrl) PutBytes(item, "final_url", *details.FinalUrl);
        return item;
    }
    // A finding with an empty target gets no "target" key at all.
    if (!f.Target.empty()) PutBytes(item, "target", RelativeToFolder(folder, f.Target));
    return item;
}

Json FindingsJson(const FindingList& findings, std::string_view folder) {
    Json out = Json::array();
    for (size_t i = 0; i < findings.size(); ++i) out.push_back(FindingJson(findings[i], folder));
    return out;
}

namespace {

// The kinds a summary counts, in its order.
constexpr auto kSummaryKinds = SummaryKinds();

// The summary of findings counted by kind: counts[k] of the kind k of kSummaryKinds.
Json SummaryJson(const std::vector<long long>& counts) {
    Json summary = Json::object();
    long long total = 0;
    for (size_t k = 0; k < std::size(kSummaryKinds); ++k) {
        // The total adds only the kinds that are shown.
        if (!ShownInSummary(kSummaryKinds[k], counts[k])) continue;
        summary[std::string(FindingKindName(kSummaryKinds[k]))] = counts[k];
        total += counts[k];
    }
    summary["total"] = total;
    return summary;
}

size_t SummaryPlace(std::string_view kind_name) {
    size_t k = 0;
    while (k < std::size(kSummaryKinds) && FindingKindName(kSummaryKinds[k]) != kind_name) ++k;
    return k;
}

}  // namespace

void PutSummary(Json& document) {
    // The extra last slot takes kinds that SummaryPlace cannot find; with five summary kinds, such
    // a finding raises counts[5], which SummaryJson never reads. Every finding must hold a string
    // "kind", or get throws.
    std::vector<long long> counts(std::size(kSummaryKinds) + 1);
    if (const auto found = document.find("findings"); found != document.end())
        for (const Json& finding : *found) ++counts[SummaryPlace(finding["kind"].get<std::string>())];
    document["summary"] = SummaryJson(counts);
}

void WriteJsonStreamed(const Json& document, const std::vector<std::pair<std::string, JsonItems>>& arrays,
                       const std::function<void(std::string_view)>& write) {
    const std::string text = DumpJson(document);
    std::string_view rest = text;
    std::string item;
    for (const auto& [key, items] : arrays) {
        // A top-level key starts a line of its own, and no string of the
        // document holds a raw line break: this is the place of its array.
        const std::string empty = "\n  \"" + key + "\": []";
        // Arrays must be named in the document's order: rest only moves forward, so an earlier key
        // is no longer found, is skipped, and its items are never asked for.
        const size_t at = rest.find(empty);
        if (at == std::string_view::npos) continue;
        // Writes up to and including "[", leaving "]" at the start of rest.
        write(rest.substr(0, at + empty.size() - 1));
        rest.remove_prefix(at + empty.size() - 1);
        // Each item as DumpJson would give it two levels down.
        bool first = true;
        items([&](const Json& value) {
            item = first ? "\n    " : ",\n    ";
            first = false;
            for (const char c : DumpJson(value)) {
                item += c;
                // The item's own lines get four more blanks, so its nested levels line up under
                // the array.
                if (c == '\n') item += "    ";
            }
            write(item);
        });
        // With no items, the "[]" of the dump stays as it was; otherwise "]" goes back to the
        // indentation of the key.
        if (!first) write("\n  ");
    }
    write(rest);
}

void WriteFindingsDocument(Json document, const FindingList& findings, std::string_view folder,
                           const std::function<void(std::string_view)>& write) {
    std::vector<long long> counts(std::size(kSummaryKinds) + 1);
    // The summary is counted from the kinds, without building each finding's object, so it is
    // known before any finding is written.
    for (size_t i = 0; i < findings.size(); ++i) ++counts[SummaryPlace(FindingKindName(findings.KindAt(i)))];
    document["findings"] = Json::array();
    document["summary"] = SummaryJson(counts);
    WriteJsonStreamed(document,
                      {{"findings",
                        [&](const auto& put) {
                            for (size_t i = 0; i < findings.size(); ++i) put(FindingJson(findings[i], folder));
                        }}},
                      write);
}

std::vector<std::string> IgnorePatterns(std::string_view file_text) {
    std::vector<std::string> patterns;
    while (!file_text.empty()) {
        const size_t end = file_text.find('\n');
        std::string_view line = file_text.substr(0, end);
        // A last line without "\n" is taken whole.
        file_text.remove_prefix(end == std::string_view::npos ? file_text.size() : end + 1);
        const size_t last = line.find_last_not_of(" \t\r");
        line = line.substr(0, last == std::string_view::npos ? 0 : last + 1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        // Leading blanks stay in the pattern; they only matter for the "#" test.
        patterns.emplace_back(line);
    }
    return patterns;
}

void DropIgnored(Report& report, std::string_view folder, const std::vector<std::string>& patterns) {
    if (patterns.empty()) return;
    // True keeps a finding; a match with any pattern drops it.
    KeepFindings(report, [&](const Finding& f) {
        const std::string entry =
            f.Kind == FindingKind::UnreferencedFile ? RelativeToFolder(folder, f.Entry) : std::string(f.Entry);
        for (const std::string& p : patterns)
            if (::fnmatch(p.c_str(), entry.c_str(), 0) == 0) return false;
        return true;
    });
}

Json ExternalCountsJson(const ExternalCounts& counts) {
    Json out = Json::object();
    out["checked"] = counts.Checked;
    out["failed"] = counts.Failed;
    out["unchecked"] = counts.Unchecked;
    out["head"] = counts.Head;
    out["get"] = counts.Get;
    return out;
}

std::string GithubEscapeData(std::string_view text) { return Escape(text, false); }

std::string GithubEscapeProperty(std::string_view text) { return Escape(text, true); }

std::string GithubCommand(const Finding& finding, std::string_view current_folder) {
    const GithubKind kind = GithubKindOf(finding.Kind);
    // lexically_relative gives an empty path when no relative one can be formed, and the page is
    // then named as it stands.
    std::string file = std::filesystem::path(finding.Page).lexically_relative(std::string(current_folder)).native();
    if (file.empty()) file = std::string(finding.Page);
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
        line += GithubEscapeData("relative links not checked: <base href=\"" + std::string(finding.Entry) +
                                 "\"> leads outside the site");
    } else if (IsExternalKind(finding.Kind)) {
        // An external finding shows its address followed by its target in parentheses.
        line += GithubEscapeData(std::string(finding.Entry) + " (" + finding.Target + ")");
    } else {
        line += GithubEscapeData(finding.Entry);
    }
    return line;
}

// By default nlohmann's dump throws on a string that is not valid UTF-8, which is why bytes go in
// through PutBytes.
std::string DumpJson(const Json& document) { return document.dump(2); }

}  // namespace lm::cli
