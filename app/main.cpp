// linkmeter: the desktop program. Starts the application, creates its forms
// in their order and runs until the main window is closed.

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/start_arguments.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "platform/files.h"
#include "settings/ini_location.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace {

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
    using lm::app::StartArguments;
    const StartArguments arguments = lm::app::ParseStartArguments(argc, argv);
    switch (arguments.What) {
    case StartArguments::Action::Help: std::fputs(lm::app::kUsage, stdout); return 0;
    case StartArguments::Action::Version: std::printf("linkmeter %s\n", LINKMETER_VERSION); return 0;
    case StartArguments::Action::Refuse:
        if (!HasDisplay()) {
            std::fprintf(stderr, "linkmeter: %s\n%s", arguments.Problem.c_str(), lm::app::kUsage);
            return 2;
        }
        break;
    case StartArguments::Action::Run: break;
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

    if (arguments.What == StartArguments::Action::Refuse) {
        lm::app::ShowStartProblem(arguments.Problem);
        return 2;
    }

    const std::string folder = arguments.Folder;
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
