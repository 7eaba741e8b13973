#pragma once
// The standard dialogs the forms use: folder chooser, save dialog, questions
// and messages, and the program's own modal windows. Tests cannot click a real
// dialog, so each call can be answered in advance through DialogHooks; without
// a prepared answer the real dialog runs.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace lm::ui {

// The application's title: the caption of its own message boxes. The seam
// keeps it, so the application object's last resort (a message box) can use
// the seam without the seam knowing the application object.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// The folder chooser: the chosen folder (it exists), or nullopt when the user
// cancels. `initial` presets the selection.
std::optional<std::string> ChooseFolder(QWidget* parent, const QString& title, const std::string& initial);

// The save dialog with one file type: the chosen file name, or nullopt when the
// user cancels. The dialog itself asks before an existing file is replaced.
std::optional<std::string> ChooseSaveFile(QWidget* parent, const QString& title, const std::string& proposed,
                                          const QString& filter);

// A question with the buttons Yes and No (or the captions given for them),
// No by default; true for Yes.
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, const QString& yes_caption = {},
              const QString& no_caption = {});
// Asks whether the existing file may be replaced; true for Yes.
bool ConfirmReplace(QWidget* parent, const QString& file_name);

// Messages: an information box with a single OK button, and a failure.
void ShowInformation(QWidget* parent, const QString& caption, const QString& text);
void ShowError(QWidget* parent, const QString& text);

// Opens a file with the program the system gives its type (a page in the browser).
void OpenWithSystem(const std::string& path);

// Runs one of the program's own windows modally (the report window, the
// settings and exclusions dialogs, the About box) and returns its result.
int ExecModal(QDialog& window);

struct ShownMessage {
    QString Caption;
    QString Text;
    bool IsError = false;
};

// Answers prepared by tests. Each prepared answer serves one call; messages
// are recorded instead of shown while RecordMessages is on.
struct DialogHooks {
    static void SetNextFolder(std::optional<std::string> folder);
    static void SetNextSaveFile(std::optional<std::string> file);
    static void SetNextAnswer(bool yes);
    // The result the next modal window of the program returns at once, not shown.
    static void SetNextModalResult(int result);
    static void RecordMessages(bool on);
    // While on, files given to OpenWithSystem are recorded instead of opened.
    static void RecordOpenedFiles(bool on);
    static std::vector<std::string> TakeOpenedFiles();
    static std::vector<ShownMessage> TakeMessages();
    // How many folder choosers, save dialogs and questions ran since the last call.
    static int TakeDialogCount();
    // The object names of the program's windows run modally since the last
    // call, in their order, whether shown or answered in advance.
    static QStringList TakeModalWindows();
    static void Reset();
};

}  // namespace lm::ui
