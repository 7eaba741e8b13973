#pragma once
// Folders and pages that exist but could not be read: every report that
// depends on them says so at its top, so no part of a site is left out unseen.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "checks/findings.h"

namespace lm {

// The line of a folder or page that could not be read, and why.
std::string ReadFailureLine(std::string_view path, std::string_view reason);
// The line of a page larger than the limit, `size` in digits.
std::string PageTooLargeLine(std::string_view path, std::string_view size);
// The line of either kind of failure.
std::string ReadFailureLine(const ReadFailure& failure);

// The pages of the list whose kept links say that they could not be read, or
// were too large to be read, in list order.
std::vector<ReadFailure> UnreadablePages(const std::vector<PageEntry>& pages, std::string_view folder_text);

// Adds a finding of kind Unreadable (PageTooLarge for a page larger than the
// limit) per failure: a report puts them before its own.
void AddReadFailure(const ReadFailure& failure, FindingList& findings);
void AddReadFailures(const std::vector<ReadFailure>& failures, FindingList& findings);

}  // namespace lm
