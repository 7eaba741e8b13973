#include "forms/settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/site_address.h"
#include "forms/exclusions_form.h"
#include "forms/globals.h"
#include "platform/files.h"
#include "settings/comma_text.h"
#include "settings/settings.h"
#include "ui/application.h"
#include "ui/design_layout.h"
#include "ui/dialogs.h"
#include "ui/site_url_problem.h"
#include "ui/text_conversion.h"
#include "ui/widgets.h"

namespace lm::ui {

TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SettingsForm"));
    setWindowTitle(QStringLiteral("Настройка"));
    setWindowFlags(kFixedDialogFlags);
    // The HTML5 reading's caption is the longest of the dialog, and the host
    // shares the row of the recursive scan: the window is wider than its first
    // design by this much, and the scan group one row taller for the reading.
    constexpr int kWider = 216;
    constexpr int kRow = 23;
    // The site's address takes one more row; a second would not leave the
    // dialog room on a 1280×1024 screen at twice the density.
    constexpr int kAddressRow = kRow;
    // The external links take one more row of the link check's group, in
    // the room its last row left below it and 16 more: a whole row more would
    // not fit the small screen either.
    constexpr int kExternalRow = 16;
    // The page size limit takes a row of its own below the address.
    constexpr int kLimitRow = kRow;
    // The source folders take the scan group's last row.
    constexpr int kSourcesRow = kRow;
    // Room for that row at twice the density on 1280×1024 comes from the
    // gaps between the rows of each group (their margins below the last row
    // stay): the scan group's rows from the second on, the link group's
    // second and third rows and the «ё» group's second row move up.
    constexpr int kScanTighter = 4, kLinksShorter = 6, kYoShorter = 8;
    constexpr int kRow2 = 41 - kScanTighter;  // the scan group's second row
    constexpr int kBelowScan = kRow + kAddressRow + kLimitRow + kSourcesRow - kScanTighter;
    constexpr int kBelowLinks = kBelowScan + kExternalRow - kLinksShorter;
    constexpr int kBelowYo = kBelowLinks - kYoShorter;
    auto* layout = new DesignLayout(this, QSize(392 + kWider, 408 + kBelowYo));
    // Only the weight is set on the group boxes and on the controls inside
    // them, so that they keep following the dialog's own font and its size;
    // the weight is set on the controls too, or they would take the bold of
    // the group box around them.
    QFont regular;
    regular.setBold(false);
    QFont bold;
    bold.setBold(true);

    auto group = [&](const char* name, const char* title, QRect design) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setFont(bold);
        layout->Place(box, design);
        return box;
    };
    // Controls inside a group box keep the regular font under its bold caption.
    auto inside = [&](QWidget* control, const char* name, QRect design) {
        control->setObjectName(QString::fromLatin1(name));
        control->setFont(regular);
        layout->Place(control, design);
    };

    ScanGroupBox = group("ScanGroupBox", "Сканирование", {16, 16, 360 + kWider, 84 + kBelowScan});
    FolderLabel = new QLabel(QStringLiteral("Начальная папка:"), ScanGroupBox);
    inside(FolderLabel, "FolderLabel", {8, 10, 94, 21});
    FolderEdit = NewFolderEdit(ScanGroupBox, FolderLabel, [this](int key, Qt::KeyboardModifiers modifiers) { FolderEditKeyDown(key, modifiers); });
    inside(FolderEdit, "FolderEdit", {104, 10, 219 + kWider, 21});
    FolderSpeedButton = NewFolderButton(ScanGroupBox, QStringLiteral("Выберите папку с файлами баз данных"));
    inside(FolderSpeedButton, "FolderSpeedButton", {323 + kWider, 10, 21, 21});
    RecursiveCheckBox = new QCheckBox(QStringLiteral("&Сканировать включая вложенные папки"), ScanGroupBox);
    inside(RecursiveCheckBox, "RecursiveCheckBox", {8, kRow2, 236, 17});
    Html5CheckBox = new QCheckBox(
        QStringLiteral("Читать страницы по правилам HTML5 (теги на нескольких строках, сущности, srcset, CSS)"),
        ScanGroupBox);
    inside(Html5CheckBox, "Html5CheckBox", {8, kRow2 + kRow, 336 + kWider, 17});
    SiteUrlLabel = new QLabel(QStringLiteral("Адрес с&айта:"), ScanGroupBox);
    inside(SiteUrlLabel, "SiteUrlLabel", {8, kRow2 + 2 * kRow, 94, 21});
    SiteUrlEdit = new QLineEdit(ScanGroupBox);
    SiteUrlEdit->setPlaceholderText(QStringLiteral("https://example.org/docs/ — если ссылки ведут на этот адрес"));
    SiteUrlLabel->setBuddy(SiteUrlEdit);
    inside(SiteUrlEdit, "SiteUrlEdit", {104, kRow2 + 2 * kRow, 240 + kWider, 21});
    MaxPageSizeLabel = new QLabel(QStringLiteral("&Не читать страницы больше, МБ:"), ScanGroupBox);
    inside(MaxPageSizeLabel, "MaxPageSizeLabel", {8, kRow2 + 3 * kRow, 240, 21});
    MaxPageSizeSpinBox = new QSpinBox(ScanGroupBox);
    // Any limit the settings file may hold is shown and kept as it is.
    MaxPageSizeSpinBox->setRange(1, INT_MAX);
    MaxPageSizeSpinBox->setToolTip(
        QStringLiteral("Страница больше этого размера не читается, а называется в отчёте с её размером"));
    MaxPageSizeLabel->setBuddy(MaxPageSizeSpinBox);
    inside(MaxPageSizeSpinBox, "MaxPageSizeSpinBox", {250, kRow2 + 3 * kRow, 110, 21});
    // A comma text like the exclusion folders, typed or added by the folder chooser.
    SourceFoldersLabel = new QLabel(QStringLiteral("Папки ис&ходников:"), ScanGroupBox);
    inside(SourceFoldersLabel, "SourceFoldersLabel", {8, kRow2 + 4 * kRow, 120, 21});
    SourceFoldersEdit = new QLineEdit(ScanGroupBox);
    SourceFoldersEdit->setPlaceholderText(QStringLiteral("docs, content — где написаны исходные тексты страниц"));
    SourceFoldersEdit->setToolTip(
        QStringLiteral("Ошибочная ссылка сгенерированной страницы ищется в этих папках, и в отчёте называется файл и "
                       "строка, где она написана. Папки через запятую; Alt+↓ или F4 добавляет папку"));
    SourceFoldersLabel->setBuddy(SourceFoldersEdit);
    OnKeyDown(SourceFoldersEdit, [this](int key, Qt::KeyboardModifiers modifiers) {
        if (IsFolderChooserKey(key, modifiers)) SourceFoldersSpeedButtonClick();
    });
    inside(SourceFoldersEdit, "SourceFoldersEdit", {130, kRow2 + 4 * kRow, 193 + kWider, 21});
    SourceFoldersSpeedButton = NewFolderButton(ScanGroupBox, QStringLiteral("Добавить папку исходников"));
    inside(SourceFoldersSpeedButton, "SourceFoldersSpeedButton", {323 + kWider, kRow2 + 4 * kRow, 21, 21});
    HostingLabel = new QLabel(QStringLiteral("&Где опубликован сайт:"), ScanGroupBox);
    inside(HostingLabel, "HostingLabel", {248, kRow2 - 2, 120, 21});
    HostingComboBox = new QComboBox(ScanGroupBox);
    for (const auto& [caption, hosting] :
         {std::pair{"Папка с файлами", lm::Hosting::Files}, std::pair{"Веб-сервер", lm::Hosting::Server},
          std::pair{"GitHub Pages", lm::Hosting::GithubPages}, std::pair{"Netlify, Cloudflare Pages, Vercel", lm::Hosting::Netlify}})
        HostingComboBox->addItem(QString::fromUtf8(caption), Utf8(HostingName(hosting)));
    HostingLabel->setBuddy(HostingComboBox);
    inside(HostingComboBox, "HostingComboBox", {372, kRow2 - 2, kWider - 28, 21});

    CheckLinksGroupBox = group("CheckLinksGroupBox", "Проверка ссылок",
                               {16, 110 + kBelowScan, 360 + kWider, 88 + kExternalRow - kLinksShorter});
    UnusedFilesCheckBox = new QCheckBox(QStringLiteral("Показывать &файлы, на которые нет ссылок"), CheckLinksGroupBox);
    inside(UnusedFilesCheckBox, "UnusedFilesCheckBox", {8, 10, 245, 25});
    ExclusionButton = NewPushButton(CheckLinksGroupBox, "ExclusionButton", QStringLiteral("&Исключения"));
    inside(ExclusionButton, "ExclusionButton", {259 + kWider, 10, 85, 25});
    UnusedAnchorsCheckBox =
        new QCheckBox(QStringLiteral("Показывать внутристраничные &якоря, на которые нет ссылок"), CheckLinksGroupBox);
    inside(UnusedAnchorsCheckBox, "UnusedAnchorsCheckBox", {8, 45 - kLinksShorter, 336, 17});
    ExternalLinksCheckBox =
        new QCheckBox(QStringLiteral("Проверять &внешние ссылки (http, https)"), CheckLinksGroupBox);
    inside(ExternalLinksCheckBox, "ExternalLinksCheckBox", {8, 45 - kLinksShorter + kRow, 336, 17});
    // The anchors on other sites depend on the external links: beside them,
    // in the room their caption leaves on the row (a row of their own would
    // not leave the dialog room on the small screen).
    ExternalFragmentsCheckBox = new QCheckBox(QStringLiteral("Якоря на &других сайтах"), CheckLinksGroupBox);
    ExternalFragmentsCheckBox->setToolTip(QStringLiteral(
        "Проверять якоря на других сайтах: для внешней ссылки с #якорем загружать страницу и искать на ней якорь"));
    inside(ExternalFragmentsCheckBox, "ExternalFragmentsCheckBox", {352, 45 - kLinksShorter + kRow, kWider - 8, 17});
    connect(ExternalLinksCheckBox, &QCheckBox::toggled, ExternalFragmentsCheckBox, &QWidget::setEnabled);
    // Beside the unused anchors, in the room their caption leaves on the row.
    SuggestFixesCheckBox = new QCheckBox(QStringLiteral("&Предлагать исправления"), CheckLinksGroupBox);
    SuggestFixesCheckBox->setToolTip(
        QStringLiteral("Для ошибочной локальной ссылки, ресурса или якоря предлагать замену"));
    inside(SuggestFixesCheckBox, "SuggestFixesCheckBox", {352, 45 - kLinksShorter, kWider - 8, 17});

    CheckYoGroupBox =
        group("CheckYoGroupBox", "Проверка буквы «ё»", {16, 208 + kBelowLinks, 361 + kWider, 82 - kYoShorter});
    EncodingLabel = new QLabel(QStringLiteral("Кодировка файлов:"), CheckYoGroupBox);
    inside(EncodingLabel, "EncodingLabel", {8, 10, 100, 17});
    UTF8RadioButton = new QRadioButton(QStringLiteral("UTF-8"), CheckYoGroupBox);
    inside(UTF8RadioButton, "UTF8RadioButton", {112, 10, 56, 17});
    Windows1251RadioButton = new QRadioButton(QStringLiteral("Windows-1251"), CheckYoGroupBox);
    inside(Windows1251RadioButton, "Windows1251RadioButton", {171, 10, 100, 17});
    EYoCheckBox = new QCheckBox(QStringLiteral("Проверять сомнительные слова с буквой «е»/«ё»"), CheckYoGroupBox);
    inside(EYoCheckBox, "EYoCheckBox", {8, 39 - kYoShorter, 336, 17});

    OrderGroupBox = group("OrderGroupBox", "Отображение ссылок", {16, 300 + kBelowYo, 361 + kWider, 51});
    NaturalOrderRadioButton = new QRadioButton(QStringLiteral("В естественном порядке"), OrderGroupBox);
    inside(NaturalOrderRadioButton, "NaturalOrderRadioButton", {8, 8, 180, 17});
    AlphabetOrderRadioButton = new QRadioButton(QStringLiteral("В алфавитном порядке"), OrderGroupBox);
    inside(AlphabetOrderRadioButton, "AlphabetOrderRadioButton", {192, 8, 160, 17});

    // The buttons are as wide as the style draws them at the smallest font the
    // dialog may take, so they keep their captions on a small screen.
    // (The source folders' row made that font smaller: they grew by 8.)
    OKButton = NewPushButton(this, "OKButton", QStringLiteral("О&К"), true);
    layout->Place(OKButton, {184 + kWider, 367 + kBelowYo, 92, 25});
    CancelButton = NewPushButton(this, "CancelButton", QStringLiteral("&Отмена"));
    layout->Place(CancelButton, {284 + kWider, 367 + kBelowYo, 92, 25});

    SetTabOrder({FolderEdit, RecursiveCheckBox, HostingComboBox, Html5CheckBox, SiteUrlEdit, MaxPageSizeSpinBox,
                 UnusedFilesCheckBox, ExclusionButton, UnusedAnchorsCheckBox, SuggestFixesCheckBox,
                 ExternalLinksCheckBox, ExternalFragmentsCheckBox, Windows1251RadioButton, EYoCheckBox, UTF8RadioButton,
                 NaturalOrderRadioButton, AlphabetOrderRadioButton, OKButton, CancelButton});

    connect(OKButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { OKButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ExclusionButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { ExclusionButtonClick(); }); });
    connect(FolderSpeedButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { FolderSpeedButtonClick(); }); });
    QWidget::setTabOrder(MaxPageSizeSpinBox, SourceFoldersEdit);
    connect(SourceFoldersSpeedButton, &QToolButton::clicked, this,
            [this] { RunGuarded([this] { SourceFoldersSpeedButtonClick(); }); });
    layout->Fit(false);
}

void TSettingsForm::SetFolderText(std::string folder_text) {
    m_folder_text = std::move(folder_text);
    FolderEdit->setText(Utf8(m_folder_text));
    FolderEdit->setCursorPosition(0);
}

void TSettingsForm::Fill(const TSettings& settings) {
    SetFolderText(settings.InitialFolder);
    RecursiveCheckBox->setChecked(settings.RecursiveScan);
    Html5CheckBox->setChecked(settings.Html5Reading);
    SetSiteUrl(settings.SiteUrl);
    SetHosting(settings.Hosting);
    MaxPageSizeSpinBox->setValue(settings.MaxPageSizeMB > 0 ? settings.MaxPageSizeMB : kDefaultMaxPageSizeMB);
    SetSourceFolders(settings.SourceFolders);
    UnusedFilesCheckBox->setChecked(settings.ShowUnusedFiles);
    UnusedAnchorsCheckBox->setChecked(settings.ShowUnusedAnchors);
    ExternalLinksCheckBox->setChecked(settings.CheckExternalLinks);
    ExternalFragmentsCheckBox->setChecked(settings.CheckExternalFragments);
    ExternalFragmentsCheckBox->setEnabled(settings.CheckExternalLinks);
    SuggestFixesCheckBox->setChecked(settings.SuggestFixes);
    UTF8RadioButton->setChecked(settings.YoEncoding == kYoEncodingUtf8);
    Windows1251RadioButton->setChecked(settings.YoEncoding == kYoEncodingWindows1251);
    EYoCheckBox->setChecked(settings.CheckEYoWords);
    NaturalOrderRadioButton->setChecked(!settings.AlphaOrder);
    AlphabetOrderRadioButton->setChecked(settings.AlphaOrder);
}

void TSettingsForm::Apply(TSettings& settings) const {
    settings.InitialFolder = m_folder_text;
    settings.RecursiveScan = RecursiveCheckBox->isChecked();
    settings.Html5Reading = Html5CheckBox->isChecked();
    settings.SiteUrl = SiteUrl();
    settings.Hosting = Hosting();
    settings.MaxPageSizeMB = MaxPageSizeSpinBox->value();
    settings.SourceFolders = SourceFolders();
    settings.ShowUnusedFiles = UnusedFilesCheckBox->isChecked();
    settings.ShowUnusedAnchors = UnusedAnchorsCheckBox->isChecked();
    settings.CheckExternalLinks = ExternalLinksCheckBox->isChecked();
    settings.CheckExternalFragments = ExternalFragmentsCheckBox->isChecked();
    settings.SuggestFixes = SuggestFixesCheckBox->isChecked();
    if (UTF8RadioButton->isChecked()) settings.YoEncoding = kYoEncodingUtf8;
    else if (Windows1251RadioButton->isChecked()) settings.YoEncoding = kYoEncodingWindows1251;
    settings.CheckEYoWords = EYoCheckBox->isChecked();
    if (NaturalOrderRadioButton->isChecked()) settings.AlphaOrder = false;
    else if (AlphabetOrderRadioButton->isChecked()) settings.AlphaOrder = true;
}

// A value the user leaves as it is keeps every byte of it: shown text is no
// round trip for bytes that are no UTF-8, and a line edit cuts what it holds.
void TSettingsForm::SetSiteUrl(const std::string& url) {
    m_site_url = url;
    SiteUrlEdit->setMaxLength(std::numeric_limits<int>::max());
    SiteUrlEdit->setText(Utf8(url));
    m_site_url_shown = SiteUrlEdit->text();
}

std::string TSettingsForm::SiteUrl() const {
    if (SiteUrlEdit->text() == m_site_url_shown) return m_site_url;
    return SiteUrlEdit->text().trimmed().toStdString();
}

void TSettingsForm::SetHosting(const std::string& name) {
    m_hosting = name;
    HostingComboBox->setCurrentIndex(std::max(0, HostingComboBox->findData(Utf8(name))));
    m_hosting_shown = HostingComboBox->currentIndex();
}

std::string TSettingsForm::Hosting() const {
    // An unknown profile the user did not change stays as written, for OK to refuse.
    if (HostingComboBox->currentIndex() == m_hosting_shown && !HostingFromName(m_hosting)) return m_hosting;
    return HostingComboBox->currentData().toString().toStdString();
}

void TSettingsForm::SetSourceFolders(const std::string& comma_text) {
    m_source_folders = comma_text;
    SourceFoldersEdit->setMaxLength(std::numeric_limits<int>::max());
    SourceFoldersEdit->setText(Utf8(comma_text));
    SourceFoldersEdit->setCursorPosition(0);
    m_source_folders_shown = SourceFoldersEdit->text();
}

// What the user typed is read as comma text; the empty entries a stray
// comma leaves are no folders.
std::string TSettingsForm::SourceFolders() const {
    if (SourceFoldersEdit->text() == m_source_folders_shown) return m_source_folders;
    std::vector<std::string> folders = CommaTextToList(SourceFoldersEdit->text().toStdString());
    std::erase(folders, std::string());
    return ListToCommaText(folders);
}

void TSettingsForm::SourceFoldersSpeedButtonClick() {
    std::vector<std::string> folders = CommaTextToList(SourceFolders());
    std::erase(folders, std::string());
    const std::optional<std::string> chosen = ChooseFolder(this, QStringLiteral("Выберите папку исходников сайта:"),
                                                           folders.empty() ? m_folder_text : folders.back());
    if (!chosen) return;
    folders.push_back(*chosen);
    SetSourceFolders(ListToCommaText(folders));  // the chosen folder's bytes kept, whatever they are
    SourceFoldersEdit->setFocus();
}

void TSettingsForm::OKButtonClick() {
    if (const QString problem = SiteUrlProblem(SiteUrl()); !problem.isEmpty()) {
        ShowError(this, problem + QStringLiteral("\nПример адреса: https://example.org/docs/."));
        SiteUrlEdit->setFocus();
        return;
    }
    if (const QString problem = HostingProblem(Hosting()); !problem.isEmpty()) {
        ShowError(this, problem);
        HostingComboBox->setFocus();
        return;
    }
    if (const std::optional<std::string> url = NormalizedSiteUrl(SiteUrl())) SetSiteUrl(*url);
    accept();
}

int TSettingsForm::ShowModal() {
    CenterOnScreen(this);
    FolderEdit->setFocus();
    return ExecModal(*this);
}

void TSettingsForm::ExclusionButtonClick() {
    ExclusionsForm->LoadFolders(AppSettings->ExclusionFolders);
    if (ExclusionsForm->ShowModal() == QDialog::Accepted) AppSettings->ExclusionFolders = ExclusionsForm->FoldersCommaText();
}

void TSettingsForm::FolderSpeedButtonClick() {
    const std::optional<std::string> chosen =
        ChooseFolder(this, QStringLiteral("Выберите папку с веб-страницами:"), m_folder_text);
    if (!chosen) return;
    SetFolderText(IncludeTrailingDelimiter(*chosen));
    ChosenFolder = m_folder_text;
}

void TSettingsForm::FolderEditKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (IsFolderChooserKey(key, modifiers)) FolderSpeedButtonClick();
}

}  // namespace lm::ui
