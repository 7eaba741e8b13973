#pragma once
// The exclusions dialog: the sorted list of folders whose files always count
// as used. It knows nothing of the settings: the caller loads the list, shows
// the dialog and reads the list back when it is confirmed.

#include <QCollator>
#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace lm::ui {

class TExclusionsForm : public QDialog {
public:
    explicit TExclusionsForm(QWidget* parent);

    QLabel* FoldersLabel;
    QLabel* FolderLabel;
    QLineEdit* FolderEdit;
    QToolButton* FolderSpeedButton;
    QPushButton* AddButton;
    QListWidget* FoldersListBox;
    QPushButton* DeleteButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Empties the list and fills it from a comma text; entries take their sorted places.
    void LoadFolders(std::string_view comma_text);
    // The entries in list order, as comma text.
    std::string FoldersCommaText() const;
    std::vector<std::string> Folders() const;
    // Adds one entry at its sorted place, whether or not it is listed already.
    void AddFolder(const std::string& folder);

    const std::string& FolderText() const { return m_folder_text; }
    void SetFolderText(std::string folder_text);

    int ShowModal();
    void FormShow();
    void FolderEditChange();
    void FolderEditKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FolderSpeedButtonClick();
    void AddButtonClick();
    void DeleteButtonClick();
    void FoldersListBoxClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QListWidgetItem* NewEntry(const QString& text, const std::string& folder);
    void ApplyAddRule();
    void ApplyDeleteRule();

    std::string m_folder_text;
    QCollator m_collator;
};

}  // namespace lm::ui
