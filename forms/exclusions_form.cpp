/*
 * A dialog that edits a list of excluded folders. LoadFolders fills the list from comma text,
 * sorted case-insensitively by the user's collation, and Folders and FoldersCommaText read it
 * back. Each row shows a QString but keeps the folder's bytes under kPathRole, and those bytes are
 * what is read back and compared. Add is enabled only for a non-empty folder text that is not yet
 * listed, and Delete only while rows are selected. Both rules are re-applied after each change
 * that can alter them, and the button handlers run through RunGuarded.
 */
#include "forms/exclusions_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "settings/comma_text.h"
#include "ui/application.h"
#include "ui/design_layout.h"
#include "ui/dialogs.h"
#include "ui/text_conversion.h"
#include "ui/widgets.h"

namespace lm::ui {

namespace {

// Each entry keeps the folder's own bytes beside the text it shows.
constexpr int kPathRole = Qt::UserRole;

// Returns the bytes stored by NewEntry, not the shown text, which serves only for display and
// ordering.
std::string EntryPath(const QListWidgetItem* item) { return item->data(kPathRole).toByteArray().toStdString(); }

}  // namespace

TExclusionsForm::TExclusionsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExclusionsForm"));
    // The list is ascending without regard to letter case, in the user's collation.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    setWindowTitle(QStringLiteral("Исключения"));
    setWindowFlags(kFixedDialogFlags);
    auto* layout = new DesignLayout(this, QSize(372, 259));

    FoldersLabel = new QLabel(QStringLiteral("Определите список тех папок, файлы в которых всегда будут считаться "
                                             "используемыми (например, если они связаны с БД)."),
                              this);
    FoldersLabel->setObjectName(QStringLiteral("FoldersLabel"));
    FoldersLabel->setWordWrap(true);
    FoldersLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->Place(FoldersLabel, {16, 16, 340, 26});
    FolderLabel = new QLabel(QStringLiteral("Папка:"), this);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
    layout->Place(FolderLabel, {16, 52, 38, 21});
    // Keys pressed in the edit reach FolderEditKeyDown, which opens the folder chooser for the
    // chooser key.
    FolderEdit = NewFolderEdit(this, FolderLabel, [this](int key, Qt::KeyboardModifiers modifiers) { FolderEditKeyDown(key, modifiers); });
    layout->Place(FolderEdit, {56, 52, 194, 21});
    FolderSpeedButton = NewFolderButton(this, QStringLiteral("Выберите папку с файлами баз данных"));
    layout->Place(FolderSpeedButton, {250, 52, 21, 21});
    AddButton = NewPushButton(this, "AddButton", QStringLiteral("&Добавить"));
    layout->Place(AddButton, {281, 52, 75, 25});
    FoldersListBox = new QListWidget(this);
    FoldersListBox->setObjectName(QStringLiteral("FoldersListBox"));
    FoldersListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FoldersListBox->setUniformItemSizes(true);
    layout->Place(FoldersListBox, {16, 87, 255, 115});
    DeleteButton = NewPushButton(this, "DeleteButton", QStringLiteral("&Удалить"));
    layout->Place(DeleteButton, {281, 87, 75, 25});
    OKButton = NewPushButton(this, "OKButton", QStringLiteral("О&К"), true);
    layout->Place(OKButton, {196, 218, 75, 25});
    CancelButton = NewPushButton(this, "CancelButton", QStringLiteral("&Отмена"));
    layout->Place(CancelButton, {281, 218, 75, 25});

    SetTabOrder({FolderEdit, AddButton, FoldersListBox, DeleteButton, OKButton, CancelButton});

    // Edits re-check only the Add rule, which tests m_folder_text.
    connect(FolderEdit, &QLineEdit::textChanged, this, [this] { FolderEditChange(); });
    connect(FoldersListBox, &QListWidget::itemSelectionChanged, this, [this] { FoldersListBoxClick(); });
    connect(FolderSpeedButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { FolderSpeedButtonClick(); }); });
    connect(AddButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddButtonClick(); }); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteButtonClick(); }); });
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Sets the buttons' starting state from the rules before any folders are loaded.
    layout->Fit(false);
    ApplyAddRule();
    ApplyDeleteRule();
}

void TExclusionsForm::LoadFolders(std::string_view comma_text) {
    FoldersListBox->clear();
    // Sorted once: entries that compare equal keep their order in the text.
    std::vector<std::pair<QString, std::string>> folders;
    // Each stored string is paired with its display text, and only the display text decides the
    // order.
    for (std::string& folder : CommaTextToList(comma_text)) folders.emplace_back(PathToQString(folder), std::move(folder));
    // The sort is stable: "a" and "A" compare equal under the case-insensitive collator, so they
    // stay in the order the text gave them.
    std::stable_sort(folders.begin(), folders.end(),
                     [this](const auto& a, const auto& b) { return m_collator.compare(a.first, b.first) < 0; });
    for (const auto& [text, folder] : folders) FoldersListBox->addItem(NewEntry(text, folder));
}

std::vector<std::string> TExclusionsForm::Folders() const {
    std::vector<std::string> folders;
    // Rows are read in their sorted order, which LoadFolders and AddFolder keep.
    for (int i = 0; i < FoldersListBox->count(); ++i) folders.push_back(EntryPath(FoldersListBox->item(i)));
    return folders;
}

std::string TExclusionsForm::FoldersCommaText() const { return ListToCommaText(Folders()); }

QListWidgetItem* TExclusionsForm::NewEntry(const QString& text, const std::string& folder) {
    auto* item = new QListWidgetItem(text);
    item->setData(kPathRole, QByteArray::fromStdString(folder));
    return item;
}

void TExclusionsForm::AddFolder(const std::string& folder) {
    // After the entries it equals: the first row whose entry sorts after it.
    const QString text = PathToQString(folder);
    // For rows "a", "B", "c" and a new "b": middle 1 compares equal, so low becomes 2. Middle 2
    // sorts after, so high becomes 2, and the row goes in at 2, after "B".
    int low = 0, high = FoldersListBox->count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (m_collator.compare(text, FoldersListBox->item(middle)->text()) < 0) high = middle;
        else low = middle + 1;
    }
    FoldersListBox->insertItem(low, NewEntry(text, folder));
}

void TExclusionsForm::SetFolderText(std::string folder_text) {
    m_folder_text = std::move(folder_text);
    const QString shown = Utf8(m_folder_text);
    if (FolderEdit->text() == shown) FolderEditChange();  // the bytes changed even if the text did not
    else FolderEdit->setText(shown);
}

int TExclusionsForm::ShowModal() {
    CenterOnScreen(this);
    return ExecModal(*this);
}

void TExclusionsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The rules are re-applied on every show, since LoadFolders, which applies neither, may have
    // changed the list before showing.
    FormShow();
}

void TExclusionsForm::FormShow() {
    ApplyAddRule();
    ApplyDeleteRule();
}

void TExclusionsForm::ApplyAddRule() {
    bool listed = false;
    for (int i = 0; i < FoldersListBox->count() && !listed; ++i)
        listed = EqualsIgnoringAsciiCase(EntryPath(FoldersListBox->item(i)), m_folder_text);
    AddButton->setEnabled(!m_folder_text.empty() && !listed);
}

void TExclusionsForm::ApplyDeleteRule() { DeleteButton->setEnabled(!FoldersListBox->selectedItems().isEmpty()); }

void TExclusionsForm::FolderEditChange() { ApplyAddRule(); }

void TExclusionsForm::FoldersListBoxClick() { ApplyDeleteRule(); }

void TExclusionsForm::FolderSpeedButtonClick() {
    const std::optional<std::string> chosen =
        ChooseFolder(this, QStringLiteral("Выберите папку-исключение:"), m_folder_text);
    if (!chosen) return;
    // Cancelling the chooser leaves the text unchanged. Otherwise SetFolderText leads to the Add
    // rule being re-checked, whether or not the shown text changes.
    SetFolderText(IncludeTrailingDelimiter(*chosen));
}

void TExclusionsForm::FolderEditKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (IsFolderChooserKey(key, modifiers)) FolderSpeedButtonClick();
}

void TExclusionsForm::AddButtonClick() {
    // The added text is now listed, so ApplyAddRule disables Add. The selection is untouched, so
    // Delete needs no re-check.
    AddFolder(m_folder_text);
    ApplyAddRule();
}

void TExclusionsForm::DeleteButtonClick() {
    int index = 0;
    while (index < FoldersListBox->count()) {
        // The index advances only past kept rows, because taking a row moves the next one into its
        // place. takeItem returns ownership of the item, which is why it is deleted.
        if (FoldersListBox->item(index)->isSelected()) delete FoldersListBox->takeItem(index);
        else ++index;
    }
    ApplyDeleteRule();
    // Removing rows may unlist the current folder text, so Add can become enabled again.
    ApplyAddRule();
}

}  // namespace lm::ui
