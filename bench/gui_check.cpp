// Times the desktop program's own handlers on a site, headless: the scan and
// the integrity check as "&Сканировать" and "&Проверить" run them, with the
// progress display, the event processing and the report window. Prints
// "scan SECONDS" and "check SECONDS".
//   QT_QPA_PLATFORM=offscreen gui_check FOLDER

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/dialogs.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "platform/files.h"

int main(int argc, char** argv) {
    using namespace lm::ui;
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gui_check FOLDER\n");
        return 2;
    }
    // Settings at their defaults, from a file that is never there.
    CreateForms("/nonexistent/linkmeter-bench.ini");
    MainForm->show();
    DialogHooks::SetNextFolder(lm::ExpandFileName(argv[1]));
    MainForm->FolderSpeedButtonClick();

    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); };
    auto start = Clock::now();
    MainForm->ScanButtonClick();
    std::printf("scan %.3f\n", seconds(start));

    // The report window closes as soon as it is shown.
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    closer.start();
    start = Clock::now();
    MainForm->ValidButtonClick();
    std::printf("check %.3f\n", seconds(start));
    DestroyForms();
    return 0;
}
