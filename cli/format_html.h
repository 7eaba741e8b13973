#pragma once
// The findings of a run as one self-contained HTML page, to look at rather
// than read: counts by kind, a bar chart of the broken targets most linked
// to, and a table of the findings that sorts by any column and filters by
// kind and page; for `sizes`, a histogram of page weights with the heaviest
// pages named. Inline style and script only: the page loads nothing.

#include <ostream>

#include "cli/format_common.h"

namespace lm::cli {

void WriteHtml(const FormatRun& run, std::ostream& out);

}  // namespace lm::cli
