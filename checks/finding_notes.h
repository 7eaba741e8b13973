#pragma once
// The notes a front end shows beside the findings of an integrity report,
// as the settings ask for them: the entry the page most likely meant
// (SuggestFixes) and where a generated page's entry is written in its
// sources (SourceFolders).

#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "checks/report.h"
#include "checks/target_groups.h"
#include "settings/settings.h"

namespace lm {

// One note per finding of the report (suggestions and source places), or
// none when neither setting is on, so the report reads as it always did.
// Source folders are taken as ExpandFileName takes them; a source file is
// shown relative to `shown_from` (a folder ending with "/") when it lies in it.
FindingNotes FindingNotesOf(const Report& report, std::string_view folder, const std::vector<std::string>& all_files,
                            const std::vector<PageEntry>& pages, const TSettings& settings,
                            std::string_view shown_from);

// Puts into the notes (sized to the report) a suggestion for each finding
// that has one, the anchors of the target pages taken from the pages the
// check read (or, for one it did not, read now).
void PutSuggestions(const Report& report, std::string_view folder, const std::vector<std::string>& all_files,
                    const std::vector<PageEntry>& pages, FindingNotes& notes);

// The target a grouped finding's suggestion leads to, written as the grouped
// view names targets: the full path, with "#anchor" for an anchor; empty
// when the finding has no suggestion. `folder` is the site folder ending with "/".
std::string SuggestedTarget(const Finding& finding, std::string_view suggestion, std::string_view folder);

}  // namespace lm
