#pragma once
// The settings dialog: every setting of the program, the exclusion folders
// through their own dialog. The main window fills it from the settings, shows
// it and applies it to them when it is confirmed.

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace lm {
class TSettings;
}

namespace lm::ui {

class TSettingsForm : public QDialog {
public:
    explicit TSettingsForm(QWidget* parent);

    QGroupBox* ScanGroupBox;
    QLabel* FolderLabel;
    QLineEdit* FolderEdit;
    QToolButton* FolderSpeedButton;
    QCheckBox* RecursiveCheckBox;
    QCheckBox* Html5CheckBox;
    QLabel* SiteUrlLabel;
    QLineEdit* SiteUrlEdit;
    QLabel* MaxPageSizeLabel;
    QSpinBox* MaxPageSizeSpinBox;
    QLabel* HostingLabel;
    QComboBox* HostingComboBox;
    QLabel* SourceFoldersLabel;
    QLineEdit* SourceFoldersEdit;
    QToolButton* SourceFoldersSpeedButton;
    QGroupBox* CheckLinksGroupBox;
    QCheckBox* UnusedFilesCheckBox;
    QPushButton* ExclusionButton;
    QCheckBox* UnusedAnchorsCheckBox;
    QCheckBox* ExternalLinksCheckBox;
    QCheckBox* ExternalFragmentsCheckBox;
    QCheckBox* SuggestFixesCheckBox;
    QGroupBox* CheckYoGroupBox;
    QLabel* EncodingLabel;
    QRadioButton* UTF8RadioButton;
    QRadioButton* Windows1251RadioButton;
    QCheckBox* EYoCheckBox;
    QGroupBox* OrderGroupBox;
    QRadioButton* NaturalOrderRadioButton;
    QRadioButton* AlphabetOrderRadioButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // The main window's folder when the dialog opened, or the folder picked in it.
    std::string ChosenFolder;

    // The initial folder as the field shows it.
    const std::string& FolderText() const { return m_folder_text; }
    void SetFolderText(std::string folder_text);

    // Shows `settings` in the controls, the initial folder included.
    void Fill(const TSettings& settings);
    // Stores what the controls show in `settings`; the exclusion folders are
    // not among them (their own dialog stores them when it is confirmed).
    void Apply(TSettings& settings) const;
    // The site's address and where it is published, as the dialog shows them.
    void SetSiteUrl(const std::string& url);
    std::string SiteUrl() const;
    void SetHosting(const std::string& name);
    std::string Hosting() const;

    // The folders of the site's sources as a comma text, as the field shows them.
    void SetSourceFolders(const std::string& comma_text);
    std::string SourceFolders() const;

    int ShowModal();
    // Closes the dialog with its settings, unless the site's address is none.
    void OKButtonClick();
    void ExclusionButtonClick();
    void FolderSpeedButtonClick();
    void FolderEditKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Adds a folder picked in the folder chooser to the source folders.
    void SourceFoldersSpeedButtonClick();

private:
    std::string m_folder_text;
    // The site's address and hosting profile as Fill gave them, and what the controls showed of them then.
    std::string m_site_url;
    QString m_site_url_shown;
    std::string m_hosting;
    int m_hosting_shown = -1;
    std::string m_source_folders;
    QString m_source_folders_shown;
};

}  // namespace lm::ui
