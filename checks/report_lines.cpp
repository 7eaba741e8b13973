#include "checks/report_lines.h"

#include "platform/files.h"

namespace lm {

std::string SiteFolderName(std::string_view folder_text) {
    if (EndsWithDelimiter(folder_text)) folder_text.remove_suffix(1);
    const size_t slash = folder_text.rfind('/');
    return std::string(slash == std::string_view::npos ? folder_text : folder_text.substr(slash + 1));
}

}  // namespace lm
