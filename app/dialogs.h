#pragma once
// The standard dialogs the forms use: folder chooser, save dialog, questions
// and messages. Tests cannot click a real dialog, so each call can be answered
// in advance through DialogHooks; without a prepared answer the real dialog runs.

#include <QString>
#include <Qt>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace lm::ui {

// Paths cross here between the core's bytes and Qt's text.
QString PathToQString(const std::string& path);
std::string QStringToPath(const QString& path);
// Text of the core (UTF-8 bytes) for display.
QString Utf8(std::string_view text);

// Alt+Down, or F4 alone, in a read-only folder field opens its folder chooser,
// as they open the list of a drop-down box.
bool IsFolderChooserKey(int key, Qt::KeyboardModifiers modifiers);

// Calls `key_down` (guarded) with every key pressed in the field; the field
// still gets the key.
void OnKeyDown(QWidget* field, std::function<void(int key, Qt::KeyboardModifiers modifiers)> key_down);

// The read-only field of a folder that the folder chooser fills: named
// "FolderEdit", the buddy of `label`, with OnKeyDown calling `key_down`.
QLineEdit* NewFolderEdit(QWidget* parent, QLabel* label,
                         std::function<void(int key, Qt::KeyboardModifiers modifiers)> key_down);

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
    static void RecordMessages(bool on);
    static std::vector<ShownMessage> TakeMessages();
    // How many folder choosers, save dialogs and questions ran since the last call.
    static int TakeDialogCount();
    static void Reset();
};

}  // namespace lm::ui
