/*
 * Turns a report and its per-finding notes into the fix-oriented outputs. CheckFixView decides
 * whether any note is wanted and gathers the notes once. The resulting FixView is then read by the
 * text, JSON and workflow-command writers. Notes match findings by index, so note i belongs to
 * finding i, and NoteOf returns null past the end of a shorter list. EditsByPage reads the same
 * notes on their own to collect line edits per page.
 */
#include "cli/fix_output.h"

#include <filesystem>
#include <map>

#include "analysis/line_text.h"
#include "checks/finding_notes.h"
#include "checks/report_texts.h"
#include "platform/files.h"

namespace lm::cli {

namespace {

// Null when the view holds fewer notes than i, including no notes at all, so every caller checks
// the pointer first.
const FindingNote* NoteOf(const FixView& view, size_t i) { return i < view.Notes.size() ? &view.Notes[i] : nullptr; }

// Starts from the plain finding object and adds "suggestion" and "source" only when the note has
// them; a finding without a note comes out as FindingJson makes it.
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
    // With no grouping, no suggestions and no source folders, nothing in a view would change the
    // output, so the caller gets nothing and writes the plain report.
    if (!group_by_target && !s.SuggestFixes && s.SourceFolders.empty()) return std::nullopt;
    FixView view;
    view.GroupByTarget = group_by_target;
    // The notes are gathered once here, with the working directory passed through
    // WithTrailingSlash, and are then reused by every writer.
    view.Notes = FindingNotesOf(report, folder, all_files, pages, s,
                                WithTrailingSlash(std::filesystem::current_path().native()));
    return view;
}

std::map<std::string, std::vector<EntryEdit>> EditsByPage(const Report& report, const FindingNotes& notes) {
    std::map<std::string, std::vector<EntryEdit>> edits;
    for (size_t i = 0; i < report.Findings.size() && i < notes.size(); ++i) {
        const FindingKind kind = report.Findings.KindAt(i);
        // The loop is bounded by both sizes, so a short or empty note list only yields fewer
        // edits. A finding qualifies only with a suggestion, a known line (above zero) and one of
        // the three local link kinds; anything else, external links included, is skipped.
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
    // groups stays empty when not grouped, so the "targets" producer below puts nothing, and the
    // header only gets a "targets" array when grouped.
    if (view.GroupByTarget) {
        groups = GroupByTarget(report.Findings);
        header["targets"] = Json::array();
    }
    header["summary"] = kinds["summary"];
    const FindingList& findings = report.Findings;
    // The producers capture by reference and run inside this call, each building one item at a
    // time and handing it to put.
    WriteJsonStreamed(header,
                      {{"findings",
                        [&](const auto& put) {
                            for (size_t i = 0; i < findings.size(); ++i) put(NotedFindingJson(report, i, folder, view));
                        }},
                       {"targets",
                        [&](const auto& put) {
                            for (const TargetGroup& g : groups) {
                                Json item = Json::object();
                                // External targets are addresses and stay as written; local ones
                                // are shown relative to folder.
                                PutBytes(item, "target",
                                         IsExternalKind(g.Kind) ? g.Target : RelativeToFolder(folder, g.Target));
                                item["kind"] = FindingKindName(g.Kind);
                                item["count"] = g.Findings.size();
                                Json pages = Json::array();
                                for (const size_t i : g.Findings) {
                                    Json page = Json::object();
                                    PutBytes(page, "page", RelativeToFolder(folder, findings.PageAt(i)));
                                    // A line of zero or less means no known line and is written as
                                    // null.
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
        // A source file starting with "/" is already absolute and replaces the prefixed form; any
        // other is taken relative to current_folder.
        if (!note->SourceFile.empty() && note->SourceFile.front() == '/') source = note->SourceFile;
        finding.Page = source;
        finding.Line = note->SourceLine;
    }
    // The suggestion is appended to the message only for local kinds; external findings keep their
    // entry text.
    if (note && !note->Suggestion.empty() && !IsExternalKind(finding.Kind)) {
        entry = std::string(finding.Entry) + Text(kSuggestionNote, note->Suggestion);
        finding.Entry = entry;
    }
    return GithubCommand(finding, current_folder);
}

}  // namespace lm::cli
