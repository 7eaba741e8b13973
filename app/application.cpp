/*
 * Keeps the application's title in one function-local static, sends every event Qt delivers
 * through RunGuarded, and shows failures as an error box over the active window.
 */
#include "app/application.h"

#include "app/dialogs.h"

namespace lm::ui {

namespace {
QString& TitleStorage() {
    static QString title;
    return title;
}
}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // When the lambda does not finish, handled keeps false and the event counts as not handled.
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString ApplicationTitle() { return TitleStorage(); }
void SetApplicationTitle(const QString& title) { TitleStorage() = title; }

void ReportFailure(std::string_view message) {
    ShowError(QApplication::activeWindow(), QString::fromUtf8(message.data(), qsizetype(message.size())));
}

void ReportFailure(const std::exception& failure) { ReportFailure(std::string_view(failure.what())); }

}  // namespace lm::ui
