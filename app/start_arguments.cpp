/*
 * Turns the command line into one action: help or version stops the parsing at once, at most one
 * folder is accepted, and anything else becomes a refusal with its message. ShowStartProblem
 * reports that message both on stderr and in an error box.
 */
#include "app/start_arguments.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "ui/dialogs.h"
#include "ui/text_conversion.h"

namespace lm::app {

const char kUsage[] =
    "Использование: linkmeter [ПАПКА]\n"
    "Ссылкомер — проверка веб-сайта перед публикацией.\n"
    "ПАПКА открывается и сканируется сразу; файл настроек при этом не меняется.\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n"
    "Для проверки без окна используйте linkmeter-cli.\n";

StartArguments ParseStartArguments(int argc, const char* const* argv) {
    StartArguments out;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) return {StartArguments::Action::Help};
        if (std::strcmp(arg, "--version") == 0) return {StartArguments::Action::Version};
        // A second folder or any other dash argument is refused at once, so "a b --help" is
        // refused at b before --help is read.
        if (arg[0] == '-' || !out.Folder.empty()) {
            out.What = StartArguments::Action::Refuse;
            out.Problem = std::string("Неизвестный аргумент «") + arg + "».";
            return out;
        }
        out.Folder = arg;
    }
    if (!out.Folder.empty() && !DirectoryExists(out.Folder)) {
        std::error_code error;
        // This only picks the message; an error reading the path counts as not found.
        const bool exists = std::filesystem::exists(out.Folder, error);
        out.What = StartArguments::Action::Refuse;
        out.Problem = exists ? "«" + out.Folder + "» — это не папка." : "Папка «" + out.Folder + "» не найдена.";
    }
    return out;
}

void ShowStartProblem(const std::string& problem) {
    std::fprintf(stderr, "linkmeter: %s\n", problem.c_str());
    std::fflush(stderr);
    ui::ShowError(nullptr, ui::Utf8(problem));
}

}  // namespace lm::app
