#pragma once
// Helpers shared by the reports.

#include <string>
#include <string_view>

namespace lm {

// The site folder's own name, the last component of its text without the
// trailing delimiter: the name a saved report of the whole site is given.
std::string SiteFolderName(std::string_view folder_text);

}  // namespace lm
