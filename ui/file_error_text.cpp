/*
 * Builds one sentence from a FileError: the failed task and its path, then, when a folder refused,
 * which folder refused what, and last the system's text for the error code.
 */
#include "ui/file_error_text.h"

#include <system_error>

namespace lm::ui {

namespace {

const char* TaskText(FileTask task) {
    switch (task) {
    case FileTask::OpenSettings: return "Не удалось открыть файл настроек";
    case FileTask::ReadSettings: return "Не удалось прочитать файл настроек";
    case FileTask::SaveSettings: return "Не удалось сохранить настройки в файл";
    case FileTask::RemoveSettings: return "Не удалось удалить файл настроек";
    case FileTask::SaveReport: return "Не удалось сохранить отчёт в файл";
    case FileTask::SaveCache: return "Не удалось сохранить кэш внешних ссылок";
    case FileTask::SavePage: return "Не удалось исправить страницу";
    }
    // Reached only for a value outside the enum's cases.
    return "Не удалось записать файл";
}

const char* RefusalText(FolderRefusal refusal) {
    switch (refusal) {
    case FolderRefusal::CreateTempFile: return "создать временный файл";
    case FolderRefusal::ReplaceFile: return "заменить файл";
    case FolderRefusal::RemoveFile: return "удалить файл";
    case FolderRefusal::None: break;
    }
    // FileErrorText never asks for None, so this empty text never appears in a message.
    return "";
}

}  // namespace

// Example: SaveSettings on "/a/s.ini" with ReplaceFile refused in "/a" gives «Не удалось сохранить
// настройки в файл "/a/s.ini": в папке "/a" нельзя заменить файл: » followed by generic_category's
// message for Error.
std::string FileErrorText(const FileError& error) {
    std::string text = std::string(TaskText(error.Task)) + " \"" + error.Path + "\": ";
    if (error.Refusal != FolderRefusal::None)
        text += "в папке \"" + error.Folder + "\" нельзя " + RefusalText(error.Refusal) + ": ";
    return text + std::generic_category().message(error.Error);
}

}  // namespace lm::ui
