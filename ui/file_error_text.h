#pragma once
// The window's words for a file operation that failed (platform/replace_file.h).

#include <string>

#include "platform/replace_file.h"

namespace lm::ui {

// «Не удалось сохранить настройки в файл "…": …», and, when the folder is to
// blame, which folder does not allow what.
std::string FileErrorText(const FileError& error);

}  // namespace lm::ui
