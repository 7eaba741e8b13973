#pragma once
// The application object of the desktop program and its last resort for
// failures: a failure that escapes an event handler is shown in a message box
// and the program keeps running.

#include <QApplication>

#include <exception>
#include <string_view>

namespace lm::ui {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    // Qt delivers every event through here, so a failure no handler caught
    // ends here instead of ending the program.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own dialogs and buttons speak Russian, as the program's windows do:
// Qt's translation from its translations folder, and the words it lacks.
void InstallQtRussian();

// What the default error handler does with a failure: its message in a
// message box with the application's title.
void ReportFailure(std::string_view message);
void ReportFailure(const std::exception& failure);

// Runs a handler; a failure escaping it goes to ReportFailure, so the window
// that ran it stays usable.
template <class Handler>
void RunGuarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        ReportFailure(failure);
    } catch (...) {
        ReportFailure("Неизвестная ошибка");
    }
}

}  // namespace lm::ui
