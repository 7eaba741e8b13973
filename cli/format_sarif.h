#pragma once
// The findings of a run as a SARIF 2.1.0 log, the form code scanning reads:
// one run, one rule per finding kind (its English title as the short
// description, its Russian one as the full description), one result per
// finding with the page's location (relative to the current folder, as the
// GitHub output gives it) and its line when known. Faults are errors or
// warnings, notes (an address moved, one left unchecked) are notes, as the
// GitHub output ranks them.

#include <ostream>

#include "cli/format_common.h"

namespace lm::cli {

void WriteSarif(const FormatRun& run, std::ostream& out);

}  // namespace lm::cli
