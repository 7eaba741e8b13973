#pragma once
// Folders and pages that exist but could not be read: every report that
// depends on them says so at its top, so no part of a site is left out unseen.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "checks/findings.h"

namespace lm {

// "Не удалось прочитать <path>: <reason>", or for a page larger than the
// limit "Страница слишком велика для проверки: <path> (<size> байт)"
std::string ReadFailureLine(const ReadFailure& failure);

// The pages of the list whose kept links say that they could not be read, or
// were too large to be read, in list order.
std::vector<ReadFailure> UnreadablePages(const std::vector<PageEntry>& pages, std::string_view folder_text);

// Puts one line per failure, and a finding of kind Unreadable (or PageTooLarge), before the
// report's own lines and findings, with a blank line between the two parts.
void PrependReadFailures(const std::vector<ReadFailure>& failures, std::vector<std::string>& lines,
                         std::vector<Finding>& findings);

}  // namespace lm
