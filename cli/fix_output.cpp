#include "cli/fix_output.h"

#include <filesystem>
#include <map>

#include "analysis/line_text.h"
#include "checks/report_texts.h"
#include "checks/suggestions.h"
#include "platform/files.h"
#include "settings/comma_text.h"

namespace lm::cli {

namespace {

const FindingNote* NoteOf(const FixView& view, size_t i) { return i < view.Notes.size() ? &view.Notes[i] : nullptr; }

Json NotedFindingJson(const Report& report, size_t i, std::string_view folder, const FixView& view) {
    Json item = FindingJson(report.Findings[i], folder);
    if (const FindingNote* note = NoteOf(view, i)) {
        if (!note->Suggestion.empty()) PutBytes(item, "suggestion", note->Suggestion);
        if (!note->SourceFile.empty()) {
            Json source = Json::object();
            PutBytes(source, "file", note->SourceFile);
            source["line"] = note->SourceLine;
            item["source"] = std::move(source);
        }
    }
    return item;
}

}  // namespace

std::optional<FixView> CheckFixView(const Report& report, std::string_view folder,
                                    const std::vector<std::string>& all_files, const std::vector<PageEntry>& pages,
                                    const TSettings& s, bool group_by_target) {
    if (!group_by_target && !s.SuggestFixes && s.SourceFolders.empty()) return std::nullopt;
    FixView view;
    view.GroupByTarget = group_by_target;
    if (s.SuggestFixes) PutSuggestions(report, folder, all_files, pages, view.Notes);
    if (!s.SourceFolders.empty()) {
        SourceIndex sources;
        if (!s.SiteUrl.empty())
            if (const std::optional<SiteAddress> site = ParseSiteUrl(s.SiteUrl).Address) sources.SetSiteAddress(*site);
        for (const std::string& source : CommaTextToList(s.SourceFolders))
            sources.AddFolder(WithTrailingSlash(ExpandFileName(source)), std::string(folder));
        PutSources(report, folder, sources, WithTrailingSlash(std::filesystem::current_path().native()), view.Notes);
    }
    return view;
}

void PutSuggestions(const Report& report, std::string_view folder, const std::vector<std::string>& all_files,
                    const std::vector<PageEntry>& pages, FindingNotes& notes) {
    std::map<std::string, const PageEntry*, std::less<>> by_path;
    for (const PageEntry& page : pages) by_path.emplace(std::string(folder) + page.Caption, &page);
    const auto anchors_of = [&](const std::string& path) {
        std::vector<std::string> anchors;
        const auto it = by_path.find(path);
        const TPageLinks links =
            it != by_path.end() && it->second->CachedLinks ? *it->second->CachedLinks : ExtractPageLinks(path);
        for (const std::string_view text : {std::string_view(links.Anchors), std::string_view(links.Ids)})
            ForEachEntry(text, [&](std::string_view a) { anchors.emplace_back(a); });
        return anchors;
    };
    FixSuggester suggester(std::string(folder), all_files, anchors_of);
    // Who refers to what, and what is missing: how a moved file is told from its namesakes.
    for (const PageEntry& page : pages) {
        const std::string path = std::string(folder) + page.Caption;
        const TPageLinks links = page.CachedLinks ? *page.CachedLinks : ExtractPageLinks(path);
        for (const std::string_view text : {std::string_view(links.Links), std::string_view(links.LoadedResources)})
            ForEachEntry(text, [&](std::string_view entry) { suggester.AddReference(path, entry); });
    }
    for (size_t i = 0; i < report.Findings.size(); ++i) {
        const FindingKind kind = report.Findings.KindAt(i);
        if (kind == FindingKind::BrokenLink || kind == FindingKind::MissingResource)
            suggester.AddMissingTarget(report.Findings[i].Target, report.Findings[i].Page);
    }
    notes.resize(report.Findings.size());
    for (size_t i = 0; i < report.Findings.size(); ++i) notes[i].Suggestion = suggester.Suggest(report.Findings[i]);
}

void PutSources(const Report& report, std::string_view folder, const SourceIndex& sources,
                std::string_view current_folder, FindingNotes& notes) {
    notes.resize(report.Findings.size());
    for (size_t i = 0; i < report.Findings.size(); ++i) {
        if (!IsGroupedKind(report.Findings.KindAt(i))) continue;
        const std::string page = RelativeToFolder(folder, report.Findings.PageAt(i));
        const std::optional<SourcePlace> place = sources.Find(report.Findings.EntryAt(i), SourceIndex::PageKey(page));
        if (!place) continue;
        notes[i].SourceFile = RelativeToFolder(current_folder, place->File);
        notes[i].SourceLine = place->Line;
    }
}

std::map<std::string, std::vector<EntryEdit>> EditsByPage(const Report& report, const FindingNotes& notes) {
    std::map<std::string, std::vector<EntryEdit>> edits;
    for (size_t i = 0; i < report.Findings.size() && i < notes.size(); ++i) {
        const FindingKind kind = report.Findings.KindAt(i);
        if (notes[i].Suggestion.empty() || report.Findings.LineAt(i) <= 0 ||
            (kind != FindingKind::BrokenLink && kind != FindingKind::MissingResource &&
             kind != FindingKind::BrokenAnchor))
            continue;
        edits[std::string(report.Findings.PageAt(i))].push_back(
            {report.Findings.LineAt(i), std::string(report.Findings.EntryAt(i)), notes[i].Suggestion});
    }
    return edits;
}

void WriteFixText(const Report& report, const FixView& view, const std::function<void(std::string_view)>& on_line) {
    if (view.GroupByTarget) ForEachGroupedLine(report.Findings, GroupByTarget(report.Findings), view.Notes, on_line);
    else ForEachNotedLine(report, view.Notes, on_line);
}

void WriteFixJson(Json header, const Report& report, std::string_view folder, const FixView& view,
                  const std::function<void(std::string_view)>& write) {
    // The summary counts kinds alone: a document of the kinds gives it.
    Json kinds = Json::object();
    kinds["findings"] = Json::array();
    for (size_t i = 0; i < report.Findings.size(); ++i)
        kinds["findings"].push_back(Json{{"kind", FindingKindName(report.Findings.KindAt(i))}});
    PutSummary(kinds);
    header["findings"] = Json::array();
    std::vector<TargetGroup> groups;
    if (view.GroupByTarget) {
        groups = GroupByTarget(report.Findings);
        header["targets"] = Json::array();
    }
    header["summary"] = kinds["summary"];
    const FindingList& findings = report.Findings;
    WriteJsonStreamed(header,
                      {{"findings",
                        [&](const auto& put) {
                            for (size_t i = 0; i < findings.size(); ++i) put(NotedFindingJson(report, i, folder, view));
                        }},
                       {"targets",
                        [&](const auto& put) {
                            for (const TargetGroup& g : groups) {
                                Json item = Json::object();
                                PutBytes(item, "target",
                                         IsExternalKind(g.Kind) ? g.Target : RelativeToFolder(folder, g.Target));
                                item["kind"] = FindingKindName(g.Kind);
                                item["count"] = g.Findings.size();
                                Json pages = Json::array();
                                for (const size_t i : g.Findings) {
                                    Json page = Json::object();
                                    PutBytes(page, "page", RelativeToFolder(folder, findings.PageAt(i)));
                                    page["line"] = findings.LineAt(i) > 0 ? Json(findings.LineAt(i)) : Json(nullptr);
                                    pages.push_back(std::move(page));
                                }
                                item["pages"] = std::move(pages);
                                put(item);
                            }
                        }}},
                      write);
}

std::string FixGithubCommand(const Report& report, size_t i, const FixView& view, std::string_view current_folder) {
    const FindingNote* note = NoteOf(view, i);
    Finding finding = report.Findings[i];
    std::string entry;
    std::string source;
    if (note && !note->SourceFile.empty()) {
        // The annotation goes where the entry is written, so it shows on the diff.
        source = std::string(current_folder) + note->SourceFile;
        if (!note->SourceFile.empty() && note->SourceFile.front() == '/') source = note->SourceFile;
        finding.Page = source;
        finding.Line = note->SourceLine;
    }
    if (note && !note->Suggestion.empty() && !IsExternalKind(finding.Kind)) {
        entry = std::string(finding.Entry) + Text(kSuggestionNote, note->Suggestion);
        finding.Entry = entry;
    }
    return GithubCommand(finding, current_folder);
}

}  // namespace lm::cli
