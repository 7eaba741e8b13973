/*
 * Routes every event through RunGuarded so that a failure escaping a handler reaches
 * ReportFailure, which shows it in a message box over the active window. A FileError gets its text
 * from FileErrorText and any other exception its what(). InstallQtRussian installs Qt's own qtbase
 * translation when it can be loaded, and always installs MissingQtWords on top of it.
 */
#include "ui/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/dialogs.h"
#include "ui/file_error_text.h"

namespace lm::ui {

namespace {

// Words of Qt's file dialogs that Qt's Russian translation lacks: the type
// column names a folder through the file icon provider.
class MissingQtWords : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Nothing is loaded into this translator, so it reports itself non-empty on its own.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        // An empty result leaves the word to the other installed translators or to the source
        // text.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(source, "Folder") == 0 || qstrcmp(source, "File Folder") == 0) return QStringLiteral("Папка");
        if (qstrcmp(source, "Drive") == 0) return QStringLiteral("Диск");
        if (qstrcmp(source, "Shortcut") == 0) return QStringLiteral("Ярлык");
        return {};
    }
};
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // If the handler throws, handled stays false and the event counts as unhandled.
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void InstallQtRussian() {
    // Russian whatever the system's locale: the interface has no other language.
    auto* qt_translation = new QTranslator(qApp);
    // Loading fails when the translations folder has no Russian qtbase file; the window texts then
    // come only from MissingQtWords.
    if (qt_translation->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(qt_translation);
    // Qt asks the translator installed last first, so this one answers its few words and leaves
    // all others to qtbase.
    QApplication::installTranslator(new MissingQtWords(qApp));
}

void ReportFailure(std::string_view message) {
    ShowError(QApplication::activeWindow(), QString::fromUtf8(message.data(), qsizetype(message.size())));
}

void ReportFailure(const std::exception& failure) {
    // A FileError is worded by FileErrorText; any other exception shows its what() text.
    if (const auto* file_error = dynamic_cast<const FileError*>(&failure)) ReportFailure(FileErrorText(*file_error));
    else ReportFailure(std::string_view(failure.what()));
}

}  // namespace lm::ui
