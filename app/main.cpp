// linkmeter: the desktop program. Starts the application, creates its forms
// in their order and runs until the main window is closed.

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/application.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "settings/ini_location.h"

int main(int argc, char** argv) {
    using namespace lm::ui;
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("linkmeter"));
    QApplication::setApplicationVersion(QStringLiteral(LINKMETER_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("linkmeter"));
    SetApplicationTitle(QStringLiteral("Ссылкомер"));

    // The interface is Russian, and so are Qt's own dialogs and buttons.
    QTranslator qt_translation;
    if (qt_translation.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_translation);

    CreateForms(lm::DefaultIniFileName());
    MainForm->show();
    const int status = app.exec();
    DestroyForms();
    return status;
}
