#pragma once
// The findings of a run as a JUnit XML test report, the form CI systems list
// in their test views: one test suite for the command, one test case per
// page; a page's findings make one <failure> of it, one line per finding, and
// a page without findings passes. Findings that name no page of the list (a
// file nothing refers to, an unreadable folder) make cases of their own.

#include <ostream>

#include "cli/format_common.h"

namespace lm::cli {

void WriteJunit(const FormatRun& run, std::ostream& out);

}  // namespace lm::cli
