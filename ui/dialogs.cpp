/*
 * Every chooser, question and modal run first looks for an answer prepared by a test in one shared
 * HookState, and runs the real Qt dialog only when that queue is empty. DialogHooks fills those
 * queues and drains what was recorded: messages while Record is on, opened files while
 * RecordOpened is on, the count of choosers and questions, and the names of modal windows. The
 * folder chooser and the save dialog both use FileDialog. FileDialog takes a typed name that holds
 * a double quote as a single path.
 */
#include "ui/dialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

#include <deque>

#include "ui/text_conversion.h"

namespace lm::ui {

namespace {

// One FIFO queue per kind of answer, each entry used by one call. Folders and SaveFiles hold
// optionals so that a prepared nullopt can stand for a cancel, which is distinct from having no
// answer prepared.
struct HookState {
    std::deque<std::optional<std::string>> Folders;
    std::deque<std::optional<std::string>> SaveFiles;
    std::deque<bool> Answers;
    std::deque<int> ModalResults;
    QStringList ModalWindows;
    bool Record = false;
    std::vector<ShownMessage> Messages;
    int DialogCount = 0;
    bool RecordOpened = false;
    std::vector<std::string> OpenedFiles;
};

// A function-local static exists on first use, whatever order the statics of other files are
// initialised in.
QString& TitleStorage() {
    static QString title;
    return title;
}

HookState& Hooks() {
    static HookState state;
    return state;
}

// Gives nullopt on an empty queue. For a queue of optionals the result nests, so a prepared cancel
// still arrives as a present answer.
template <class T>
std::optional<T> TakeFront(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

// A recorded message is marked as an error only for the Critical icon, which ShowError uses.
// Messages are not counted in DialogCount.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text) {
    if (Hooks().Record) {
        Hooks().Messages.push_back({caption, text, icon == QMessageBox::Critical});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

// Qt's file dialog keeps its history (folders visited, the view's state) in
// the user's QtProject.conf. The program writes no file but its settings and
// the reports saved, so that history goes where no file can be made.
void KeepNoDialogHistory() {
    // The lambda runs once per process, and C++ makes that first initialisation thread-safe. Both
    // user-scope formats are redirected.
    static const bool once = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)once;
}

// Qt's file dialog reads a typed name with a double quote as a list of names
// ("a" "b"): «отчёт "x".doc» would be saved as x in the folder shown. A typed
// name with a double quote is taken here as one name, relative to the folder
// shown, or to the home folder after "~/".
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // m_typed is set only when accept took the double-quote path. Otherwise this is the first
    // selected file, or an empty string when nothing is selected.
    QString ChosenPath() const { return m_typed.isEmpty() ? selectedFiles().value(0) : m_typed; }

    // A name without a double quote gets Qt's own handling. Example: «a "b".doc» typed while
    // /home/u/docs is shown becomes /home/u/docs/a "b".doc.
    void accept() override {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text() : QString();
        if (!text.contains(QLatin1Char('"'))) {
            QFileDialog::accept();
            return;
        }
        QString path = text;
        // Only "~" alone or a leading "~/" is expanded, by replacing the tilde with the home
        // folder; "~x" stays as typed.
        if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path.replace(0, 1, QDir::homePath());
        // absoluteFilePath keeps an absolute path and joins a relative one to the folder shown;
        // cleanPath removes "." and ".." segments.
        const QFileInfo info(QDir::cleanPath(directory().absoluteFilePath(path)));
        if (fileMode() == QFileDialog::Directory || info.isDir()) {
            if (!info.isDir()) {
                ShowError(this, QStringLiteral("Папка «%1» не найдена.").arg(info.filePath()));
                return;
            }
            // The dialog stays open on the typed folder with an empty name field, and nothing is
            // chosen yet.
            if (fileMode() != QFileDialog::Directory) {  // a folder typed in the save dialog is opened
                setDirectory(info.filePath());
                edit->clear();
                return;
            }
        } else {
            // In the file case the parent folder must exist. If the file already exists and the
            // user answers No to ConfirmReplace, the dialog stays open.
            if (!info.dir().exists()) {
                ShowError(this, QStringLiteral("Папка «%1» не найдена.").arg(info.path()));
                return;
            }
            if (info.exists() && !ConfirmReplace(this, info.filePath())) return;
        }
        // QDialog::accept closes the dialog without QFileDialog::accept, so Qt never splits the
        // name.
        m_typed = info.filePath();
        QDialog::accept();
    }

private:
    QString m_typed;
};

}  // namespace

QString ApplicationTitle() { return TitleStorage(); }
void SetApplicationTitle(const QString& title) { TitleStorage() = title; }

// Because this goes through AskYesNo, it uses up a prepared answer and counts in DialogCount.
bool ConfirmReplace(QWidget* parent, const QString& file_name) {
    return AskYesNo(parent, QStringLiteral("Подтверждение сохранения"),
                    QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(file_name));
}

// The count goes up before the prepared answer is checked, so calls answered in advance are
// counted too. KeepNoDialogHistory runs only when a real dialog is about to open.
std::optional<std::string> ChooseFolder(QWidget* parent, const QString& title, const std::string& initial) {
    ++Hooks().DialogCount;
    if (auto prepared = TakeFront(Hooks().Folders)) return *prepared;
    KeepNoDialogHistory();
    FileDialog dialog(parent, title, PathToQString(initial));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setSizeGripEnabled(true);
    // A cancel and an accepted but empty choice both give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenPath().isEmpty()) return std::nullopt;
    return QStringToPath(dialog.ChosenPath());
}

// For a typed name with a double quote, FileDialog::accept asks ConfirmReplace itself before it
// accepts.
std::optional<std::string> ChooseSaveFile(QWidget* parent, const QString& title, const std::string& proposed,
                                          const QString& filter) {
    ++Hooks().DialogCount;
    if (auto prepared = TakeFront(Hooks().SaveFiles)) return *prepared;
    KeepNoDialogHistory();
    FileDialog dialog(parent, title, PathToQString(proposed), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenPath().isEmpty()) return std::nullopt;
    return QStringToPath(dialog.ChosenPath());
}

// No is the default, so Enter alone never answers Yes. Empty captions keep the standard button
// texts. Any result but Yes, such as closing the box, gives false.
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, const QString& yes_caption,
              const QString& no_caption) {
    ++Hooks().DialogCount;
    if (auto prepared = TakeFront(Hooks().Answers)) return *prepared;
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    if (!yes_caption.isEmpty()) box.button(QMessageBox::Yes)->setText(yes_caption);
    if (!no_caption.isEmpty()) box.button(QMessageBox::No)->setText(no_caption);
    return box.exec() == QMessageBox::Yes;
}

void ShowInformation(QWidget* parent, const QString& caption, const QString& text) {
    ShowMessage(parent, QMessageBox::Information, caption, text);
}

void ShowError(QWidget* parent, const QString& text) {
    ShowMessage(parent, QMessageBox::Critical, ApplicationTitle(), text);
}

void OpenWithSystem(const std::string& path) {
    if (Hooks().RecordOpened) {
        Hooks().OpenedFiles.push_back(path);
        return;
    }
    // The path's bytes go through the file-name encoding into a local file URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQString(path)));
}

// The window's name is recorded before a prepared result is looked for, so windows answered in
// advance are listed too. Modal runs do not add to DialogCount.
int ExecModal(QDialog& window) {
    Hooks().ModalWindows.push_back(window.objectName());
    if (auto prepared = TakeFront(Hooks().ModalResults)) return *prepared;
    return window.exec();
}

void DialogHooks::SetNextFolder(std::optional<std::string> folder) { Hooks().Folders.push_back(std::move(folder)); }
void DialogHooks::SetNextSaveFile(std::optional<std::string> file) { Hooks().SaveFiles.push_back(std::move(file)); }
void DialogHooks::SetNextAnswer(bool yes) { Hooks().Answers.push_back(yes); }
void DialogHooks::SetNextModalResult(int result) { Hooks().ModalResults.push_back(result); }
void DialogHooks::RecordMessages(bool on) { Hooks().Record = on; }
// Each Take call returns what has gathered and leaves it empty or zero, so the next call sees only
// what happened after this one.
std::vector<ShownMessage> DialogHooks::TakeMessages() { return std::exchange(Hooks().Messages, {}); }
int DialogHooks::TakeDialogCount() { return std::exchange(Hooks().DialogCount, 0); }
QStringList DialogHooks::TakeModalWindows() { return std::exchange(Hooks().ModalWindows, {}); }
void DialogHooks::RecordOpenedFiles(bool on) { Hooks().RecordOpened = on; }
std::vector<std::string> DialogHooks::TakeOpenedFiles() { return std::exchange(Hooks().OpenedFiles, {}); }
// Queues, records and the count are cleared, but both recording switches keep their state.
void DialogHooks::Reset() {
    const bool record = Hooks().Record, record_opened = Hooks().RecordOpened;
    Hooks() = HookState{};
    Hooks().Record = record;
    Hooks().RecordOpened = record_opened;
}

}  // namespace lm::ui
