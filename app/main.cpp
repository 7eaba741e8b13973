// linkmeter: the desktop program. Starts the application, creates its forms
// in their order and runs until the main window is closed.

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/application.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "settings/ini_location.h"

namespace {

// Words of Qt's file dialogs that Qt's Russian translation lacks: the type
// column names a folder through the file icon provider.
class MissingQtWords : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(source, "Folder") == 0 || qstrcmp(source, "File Folder") == 0) return QStringLiteral("Папка");
        if (qstrcmp(source, "Drive") == 0) return QStringLiteral("Диск");
        if (qstrcmp(source, "Shortcut") == 0) return QStringLiteral("Ярлык");
        return {};
    }
};

}  // namespace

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
    MissingQtWords missing_words;
    QApplication::installTranslator(&missing_words);

    CreateForms(lm::DefaultIniFileName());
    MainForm->show();
    const int status = app.exec();
    DestroyForms();
    return status;
}
