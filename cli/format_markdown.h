#pragma once
// The findings of a run as Markdown, for a CI job's summary page and a
// pull-request comment: a table of the counts by kind, then a section per
// page; a page of more than 20 findings has them folded in <details>. For
// `sizes`, the heaviest pages instead.

#include <ostream>

#include "cli/format_common.h"

namespace lm::cli {

// Findings a page shows before they are folded.
inline constexpr size_t kMarkdownUnfolded = 20;

void WriteMarkdown(const FormatRun& run, std::ostream& out);

// Text as Markdown shows it literally: its punctuation escaped, line breaks as blanks.
std::string MarkdownEscape(std::string_view text);

}  // namespace lm::cli
