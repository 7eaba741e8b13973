// linkmeter: the desktop program. Starts the application, creates its forms
// in their order and runs until the main window is closed.

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/globals.h"
#include "forms/main_form.h"
#include "platform/files.h"
#include "settings/ini_location.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace {

const char kUsage[] =
    "Использование: linkmeter [ПАПКА]\n"
    "Ссылкомер — проверка веб-сайта перед публикацией.\n"
    "ПАПКА открывается и сканируется сразу; файл настроек при этом не меняется.\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n"
    "Для проверки без окна используйте linkmeter-cli.\n";

// Without a display Qt would abort with a page of advice about plugins.
bool HasDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lm::ui;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("linkmeter %s\n", LINKMETER_VERSION);
            return 0;
        }
        if (argv[i][0] == '-' || !folder.empty()) {
            std::fprintf(stderr, "linkmeter: неизвестный аргумент «%s»\n%s", argv[i], kUsage);
            return 2;
        }
        folder = argv[i];
    }
    if (!folder.empty() && !lm::DirectoryExists(folder)) {
        std::fprintf(stderr, "linkmeter: папка не найдена: %s\n", folder.c_str());
        return 2;
    }
    if (!HasDisplay()) {
        std::fputs("linkmeter: нет дисплея; для проверки без окна используйте linkmeter-cli\n", stderr);
        return 2;
    }
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("linkmeter"));
    QApplication::setApplicationVersion(QStringLiteral(LINKMETER_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("linkmeter"));
    SetApplicationTitle(QStringLiteral("Ссылкомер"));

    InstallQtRussian();

    CreateForms(lm::DefaultIniFileName());
    MainForm->show();
    // A folder given at start (a file manager's "Open with") is opened and
    // scanned for this run only; the initial folder of the settings stays.
    if (!folder.empty())
        QTimer::singleShot(0, MainForm, [&folder] {
            RunGuarded([&folder] { MainForm->OpenFolder(lm::IncludeTrailingDelimiter(lm::ExpandFileName(folder))); });
        });
    const int status = app.exec();
    // The program writes nothing at its end. Freeing the cached links of a
    // large site one by one took most of a second after the window had gone;
    // the system takes the memory back at once.
    std::fflush(nullptr);
    std::_Exit(status);
}
