/*
 * Builds the notes shown beside a report's findings. FindingNotesOf returns no notes when neither
 * fix suggestions nor source folders are set. Otherwise it sizes the notes to the report and lets
 * PutSuggestions fill each Suggestion from a FixSuggester fed with every page's references and
 * with every broken link or missing resource. It then lets PutSources fill SourceFile and
 * SourceLine from a SourceIndex of the source folders. SuggestedTarget turns a suggestion back
 * into the full target that the grouped view names.
 */
#include "checks/finding_notes.h"

#include <map>
#include <optional>

#include "analysis/line_text.h"
#include "analysis/link_resolve.h"
#include "analysis/page_links.h"
#include "analysis/source_index.h"
#include "checks/suggestions.h"
#include "platform/files.h"
#include "platform/site_url.h"
#include "settings/comma_text.h"

namespace lm {

namespace {

// Expects notes already sized to the report. Only grouped kinds are looked up, by their entry and
// by the key of the page's path relative to the site folder. A finding the index cannot place
// keeps empty source fields.
void PutSources(const Report& report, std::string_view folder, const SourceIndex& sources, std::string_view shown_from,
                FindingNotes& notes) {
    for (size_t i = 0; i < report.Findings.size(); ++i) {
        if (!IsGroupedKind(report.Findings.KindAt(i))) continue;
        const std::string page = RelativeToFolder(folder, report.Findings.PageAt(i));
        const std::optional<SourcePlace> place = sources.Find(report.Findings.EntryAt(i), SourceIndex::PageKey(page));
        if (!place) continue;
        notes[i].SourceFile = RelativeToFolder(shown_from, place->File);
        notes[i].SourceLine = place->Line;
    }
}

}  // namespace

void PutSuggestions(const Report& report, std::string_view folder, const std::vector<std::string>& all_files,
                    const std::vector<PageEntry>& pages, FindingNotes& notes) {
    // Keyed by folder plus caption, so a target page the check already read is found by its full
    // path and its cached links are reused instead of parsing it again.
    std::map<std::string, const PageEntry*, std::less<>> by_path;
    for (const PageEntry& page : pages) by_path.emplace(std::string(folder) + page.Caption, &page);
    const auto links_of = [&](const std::string& path) {
        const auto it = by_path.find(path);
        return it != by_path.end() && it->second->CachedLinks ? *it->second->CachedLinks : ExtractPageLinks(path);
    };
    // The anchors of a target page come from the links the check read, or
    // from the page itself when the check did not read it.
    const auto anchors_of = [&](const std::string& path) {
        std::vector<std::string> anchors;
        const TPageLinks links = links_of(path);
        for (const std::string_view text : {std::string_view(links.Anchors), std::string_view(links.Ids)})
            ForEachEntry(text, [&](std::string_view a) { anchors.emplace_back(a); });
        return anchors;
    };
    FixSuggester suggester(std::string(folder), all_files, anchors_of);
    // Who refers to what, and what is missing: how a moved file is told from its namesakes.
    for (const PageEntry& page : pages) {
        const std::string path = std::string(folder) + page.Caption;
        // Links and loaded resources both count as references; a page without cached links is
        // parsed from disk.
        const TPageLinks links = page.CachedLinks ? *page.CachedLinks : ExtractPageLinks(path);
        for (const std::string_view text : {std::string_view(links.Links), std::string_view(links.LoadedResources)})
            ForEachEntry(text, [&](std::string_view entry) { suggester.AddReference(path, entry); });
    }
    for (size_t i = 0; i < report.Findings.size(); ++i) {
        const FindingKind kind = report.Findings.KindAt(i);
        // Only these two kinds name a missing file; the file of a broken anchor exists.
        if (kind == FindingKind::BrokenLink || kind == FindingKind::MissingResource)
            suggester.AddMissingTarget(report.Findings[i].Target, report.Findings[i].Page);
    }
    // Resized here too, so a caller that passes empty notes still gets one note per finding.
    notes.resize(report.Findings.size());
    for (size_t i = 0; i < report.Findings.size(); ++i) notes[i].Suggestion = suggester.Suggest(report.Findings[i]);
}

FindingNotes FindingNotesOf(const Report& report, std::string_view folder, const std::vector<std::string>& all_files,
                            const std::vector<PageEntry>& pages, const TSettings& settings,
                            std::string_view shown_from) {
    const std::vector<std::string> source_folders = CommaTextToList(settings.SourceFolders);
    FindingNotes notes;
    if (!settings.SuggestFixes && source_folders.empty()) return notes;
    notes.resize(report.Findings.size());
    if (settings.SuggestFixes) PutSuggestions(report, folder, all_files, pages, notes);
    if (!source_folders.empty()) {
        SourceIndex sources;
        // Set only when SiteUrl parses to an address; otherwise the index works without one.
        if (!settings.SiteUrl.empty())
            if (const std::optional<SiteAddress> site = ParseSiteUrl(settings.SiteUrl).Address)
                sources.SetSiteAddress(*site);
        // Empty names from the comma list are skipped; each folder is expanded and given a
        // trailing slash before it is indexed.
        for (const std::string& source : source_folders)
            if (!source.empty()) sources.AddFolder(WithTrailingSlash(ExpandFileName(source)), std::string(folder));
        PutSources(report, folder, sources, shown_from, notes);
    }
    return notes;
}

std::string SuggestedTarget(const Finding& finding, std::string_view suggestion, std::string_view folder) {
    if (suggestion.empty() || IsExternalKind(finding.Kind)) return {};
    std::string target;
    EntryFilePathInto(folder, finding.Page, suggestion, target);
    // For a broken anchor, the suggestion's fragment, '#' included, goes after the resolved path:
    // a suggestion 'b.html#top' ends the target with '#top'.
    if (finding.Kind == FindingKind::BrokenAnchor) {
        const size_t hash = suggestion.find('#');
        if (hash != std::string_view::npos) target.append(suggestion.substr(hash));
    }
    return target;
}

}  // namespace lm
