#pragma once
// The outputs of `check` that lead from findings to fixes: the report grouped
// by target, and each finding's suggestion and source beside it, in text,
// JSON and GitHub workflow commands.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/folder_scan.h"
#include "analysis/source_index.h"
#include "checks/fix_patch.h"
#include "checks/report.h"
#include "checks/target_groups.h"
#include "cli/output.h"

namespace lm::cli {

struct FixView {
    bool GroupByTarget = false;
    FindingNotes Notes;  // one per finding of the report, or none
};

// The view `check` gives its formatter when suggestions (SuggestFixes), source
// folders (SourceFolders, each known to exist) or the grouping by target are
// asked for; nothing otherwise, and the report reads as it always did.
std::optional<FixView> CheckFixView(const Report& report, std::string_view folder,
                                    const std::vector<std::string>& all_files, const std::vector<PageEntry>& pages,
                                    const TSettings& s, bool group_by_target);

// The replacements the suggestions make, by page (full path): broken links,
// missing resources and broken anchors that have a suggestion, at their lines.
std::map<std::string, std::vector<EntryEdit>> EditsByPage(const Report& report, const FindingNotes& notes);

// The text report: grouped when asked, each finding with its note.
void WriteFixText(const Report& report, const FixView& view, const std::function<void(std::string_view)>& on_line);

// The JSON document: each finding with "suggestion" and "source" {file, line}
// when it has them and, when grouped, "targets" after "findings": objects
// {target, kind, count, pages: [{page, line}]} (paths relative to `folder`).
void WriteFixJson(Json header, const Report& report, std::string_view folder, const FixView& view,
                  const std::function<void(std::string_view)>& write);

// The workflow command of finding i: on its source file and line when it has
// one, its suggestion in the message.
std::string FixGithubCommand(const Report& report, size_t i, const FixView& view, std::string_view current_folder);

}  // namespace lm::cli
