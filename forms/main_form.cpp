/*
 * The main window: the user picks a folder, scans it into m_site, runs the integrity, size and ё
 * checks on the scanned pages, and sees the results in the report dialog. Each long step runs
 * inside a LongOperation. The core's progress callbacks (ShowProgress, ShowExternalProgress,
 * StepProgressBar) move the bar and call ProcessPendingEvents, which answers false once Esc or
 * closing the window has set m_cancel_requested. The page table shows m_site.Pages through
 * PageListModel, and sorting reorders that vector in place. The settings are owned here and
 * published as AppSettings.
 */
#include "forms/main_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <climits>
#include <numeric>

#include "analysis/page_list.h"
#include "checks/check_options.h"
#include "checks/finding_notes.h"
#include "checks/integrity.h"
#include "checks/link_list_report.h"
#include "checks/page_sizes.h"
#include "checks/read_failures.h"
#include "checks/yo_check.h"
#include "forms/about.h"
#include "forms/globals.h"
#include "forms/page_list_model.h"
#include "forms/report_form.h"
#include "forms/settings_form.h"
#include "forms/yo_data_form.h"
#include "ui/file_error_text.h"
#include "platform/files.h"
#include "ui/application.h"
#include "ui/design_layout.h"
#include "ui/dialogs.h"
#include "ui/site_url_problem.h"
#include "ui/icons.h"
#include "ui/text_conversion.h"
#include "ui/widgets.h"

namespace lm::ui {

namespace {

// The window's own title. ValidButtonClick's operation shows progress in the title, and Finish
// puts back the title it saved at the start.
const char kMainCaption[] = "Проверка веб-страниц";

}  // namespace

// The frame of every long operation: the controls are off while it runs, and
// on every way out, a failure included, the progress bar returns to 0, the
// controls come back and a minimized window is restored with its title.
class TMainForm::LongOperation {
public:
    // Clearing the status message also shows the progress bar again, through the messageChanged
    // connection made in CreateControls.
    explicit LongOperation(TMainForm& form, bool minimize = false) : m_form(form), m_minimize(minimize) {
        m_form.EnableControls(false);
        m_form.StatusBar->clearMessage();
        m_form.m_operation_running = true;
        m_form.m_cancel_requested = false;
        m_form.m_cancel_key->setEnabled(true);
        // An invalid timer makes the first ProcessPendingEvents call pump events at once instead
        // of waiting out the interval.
        m_form.m_since_events.invalidate();
        if (m_minimize) {
            m_title = m_form.windowTitle();
            m_state = m_form.windowState();
            m_form.setWindowState(m_state | Qt::WindowMinimized);
        }
    }
    // An exception thrown by the work still passes through here, so the controls and the window
    // state are restored on that path too.
    ~LongOperation() { Finish(); }
    LongOperation(const LongOperation&) = delete;
    LongOperation& operator=(const LongOperation&) = delete;

    // Runs the work, whose progress steps ask the core to stop once the user
    // has stopped it; false then, which ends the operation and says so in the
    // status bar.
    template <class Work>
    bool Run(Work&& work) {
        // An exception leaves Run at this point, and the destructor's Finish cleans up.
        work();
        // The flag is read after the work has returned. A stop requested during any progress step
        // therefore gives false, even if the core went on to finish.
        if (!m_form.m_cancel_requested) return true;
        // Finish comes before the message: it zeroes the bar, and the message then hides the bar
        // until the next operation clears it.
        Finish();
        m_form.StatusBar->showMessage(QStringLiteral("Операция прервана"));
        return false;
    }

    void Finish() {
        // Run, the handlers and the destructor may each call Finish; only the first call acts.
        if (m_finished) return;
        m_finished = true;
        m_form.m_operation_running = false;
        m_form.m_cancel_key->setEnabled(false);
        m_form.ProgressBar->setValue(0);
        m_form.EnableControls(true);
        if (m_minimize) {
            m_form.setWindowTitle(m_title);
            // m_state is the state from before minimizing, so a window that was maximized comes
            // back maximized.
            m_form.setWindowState(m_state & ~Qt::WindowMinimized);
            m_form.activateWindow();
        }
    }

private:
    TMainForm& m_form;
    bool m_minimize;
    bool m_finished = false;
    QString m_title;
    Qt::WindowStates m_state;
};

// The controls exist before the settings are loaded; FormShow copies the settings into them at the
// first show.
TMainForm::TMainForm(const std::string& ini_file_name) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromUtf8(kMainCaption));
    setWindowIcon(ApplicationIcon());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    CreateControls();
    FormCreate(ini_file_name);
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::CreateControls() {
    // The rectangles given to Place are in this 500×375 design space. The anchors name the edges a
    // control follows when the window is resized.
    m_layout = new DesignLayout(this, QSize(500, 375));

    FolderLabel = new QLabel(QStringLiteral("Папка с веб-страницами:"), this);
    FolderLabel->setObjectName(QStringLiteral("FolderLabel"));
    m_layout->Place(FolderLabel, {16, 16, 129, 21});
    // The edit's key callback goes to FolderEditKeyDown, which opens the folder chooser on its
    // key.
    FolderEdit = NewFolderEdit(this, FolderLabel, [this](int key, Qt::KeyboardModifiers modifiers) { FolderEditKeyDown(key, modifiers); });
    m_layout->Place(FolderEdit, {150, 16, 313, 21}, AnchorLeft | AnchorTop | AnchorRight);
    FolderSpeedButton = NewFolderButton(this, QStringLiteral("Выбрать папку"));
    m_layout->Place(FolderSpeedButton, {463, 16, 21, 21}, AnchorTop | AnchorRight);
    TopBevel = new QFrame(this);
    TopBevel->setObjectName(QStringLiteral("TopBevel"));
    TopBevel->setFrameShape(QFrame::HLine);
    TopBevel->setFrameShadow(QFrame::Sunken);
    m_layout->Place(TopBevel, {16, 47, 468, 2}, AnchorLeft | AnchorTop | AnchorRight);

    // Builds one command button with its object name, tooltip and place; the captions' & marks
    // their Alt keys.
    auto make_button = [this](const char* name, const char* caption, const char* hint, QRect design, unsigned anchors) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromUtf8(hint));
        // Enter presses the button that has the focus, as Space does.
        button->setAutoDefault(true);
        m_layout->Place(button, design, anchors);
        return button;
    };
    ScanButton = make_button("ScanButton", "&Сканировать", "Сканировать папку с веб-страницами", {16, 59, 85, 25},
                             AnchorTopLeft);
    ValidButton = make_button("ValidButton", "&Проверить", "Проверить целостность ссылок сайта", {111, 59, 85, 25},
                              AnchorTopLeft);
    CalcButton = make_button("CalcButton", "Подс&читать", "Подсчитать размеры всех веб-страниц", {206, 59, 85, 25},
                             AnchorTopLeft);
    YoButton = make_button("YoButton", "&Ё", "Проверить слова с буквой \"ё\"", {301, 59, 25, 25}, AnchorTopLeft);
    SettingsButton = make_button("SettingsButton", "&Настройка...", "Настроить параметры работы", {399, 59, 85, 25},
                                 AnchorTop | AnchorRight);
    // The three checks need scanned pages. EnableControls turns them on only when m_site.Pages is
    // not empty.
    ValidButton->setEnabled(false);
    CalcButton->setEnabled(false);
    YoButton->setEnabled(false);

    // The model works on m_site.Pages directly. The code below tells it of each change: Reset
    // after a scan or clear, RowChanged after a size, and AboutToMove/Moved around a sort.
    m_model = new PageListModel(m_site.Pages, this);
    PagesListView = new QTableView(this);
    PagesListView->setObjectName(QStringLiteral("PagesListView"));
    PagesListView->setModel(m_model);
    PagesListView->setShowGrid(true);
    PagesListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    PagesListView->setSelectionMode(QAbstractItemView::SingleSelection);
    PagesListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PagesListView->setTabKeyNavigation(false);
    PagesListView->setWordWrap(false);
    PagesListView->setCornerButtonEnabled(false);
    PagesListView->verticalHeader()->hide();
    PagesListView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows one text line plus 6 pixels high.
    PagesListView->verticalHeader()->setDefaultSectionSize(PagesListView->fontMetrics().height() + 6);
    PagesListView->horizontalHeader()->setHighlightSections(false);
    // Header clicks sort the list. They stay off until EnableControls(true), and
    // ColumnClicksAllowed reads this same flag.
    PagesListView->horizontalHeader()->setSectionsClickable(false);
    PagesListView->horizontalHeader()->setStretchLastSection(false);
    PagesListView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_layout->Place(PagesListView, {16, 94, 468, 243}, AnchorAll);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    m_layout->Place(StatusBar, {0, 352, 500, 23}, AnchorLeft | AnchorRight | AnchorBottom);
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    // A message of the status bar (an operation stopped) shows until the next operation starts.
    connect(StatusBar, &QStatusBar::messageChanged, ProgressBar,
            [this](const QString& message) { ProgressBar->setVisible(message.isEmpty()); });
    // Esc is live only while an operation runs; LongOperation turns it on and Finish turns it off.
    m_cancel_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_cancel_key->setEnabled(false);
    connect(m_cancel_key, &QShortcut::activated, this, [this] { CancelOperation(); });

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->setToolTipsVisible(true);
    LinksPopupItem = PopupMenu->addAction(QStringLiteral("&Показать ссылки"));
    LinksPopupItem->setObjectName(QStringLiteral("LinksPopupItem"));
    LinksPopupItem->setToolTip(QStringLiteral("Показать список ресурсов, подгружаемых вместе с веб-страницей"));
    CalcPopupItem = PopupMenu->addAction(QStringLiteral("Под&считать размер"));
    CalcPopupItem->setObjectName(QStringLiteral("CalcPopupItem"));
    CalcPopupItem->setToolTip(QStringLiteral("Подсчитать размер веб-страницы"));
    PopupMenu->addSeparator();
    SortCaptionPopupItem = PopupMenu->addAction(QStringLiteral("Сортировать по с&транице"));
    SortCaptionPopupItem->setObjectName(QStringLiteral("SortCaptionPopupItem"));
    SortSizePopupItem = PopupMenu->addAction(QStringLiteral("Сортировать по &размеру"));
    SortSizePopupItem->setObjectName(QStringLiteral("SortSizePopupItem"));

    // The desktop gives a program no access to its window menu: this menu
    // stands in for it (context menu of the window's free area, F1).
    WindowMenu = new QMenu(this);
    WindowMenu->setObjectName(QStringLiteral("WindowMenu"));
    WindowMenu->addAction(QStringLiteral("&Восстановить"), this, [this] { setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); });
    WindowMenu->addAction(QStringLiteral("&Свернуть"), this, [this] { setWindowState(windowState() | Qt::WindowMinimized); });
    WindowMenu->addAction(QStringLiteral("Р&азвернуть"), this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
    WindowMenu->addSeparator();
    QAction* close_item = WindowMenu->addAction(QStringLiteral("&Закрыть"), this, [this] { close(); });
    close_item->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    WindowMenu->addSeparator();
    // The About command goes through MainWindowProc, as the F1 shortcut below does.
    AboutItem = WindowMenu->addAction(QStringLiteral("&О программе…"), this, [this] { MainWindowProc(kAboutCommand); });
    AboutItem->setObjectName(QStringLiteral("AboutItem"));
    AboutItem->setShortcut(QKeySequence(Qt::Key_F1));
    // The action's F1 is only a label in a menu that is closed; this window-wide shortcut makes
    // the key work.
    auto* about_key = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(about_key, &QShortcut::activated, this, [this] { RunGuarded([this] { MainWindowProc(kAboutCommand); }); });
    // Items 0 to 2 are Restore, Minimize and Maximize, in the order they were added above. Each is
    // enabled only when it would change the state.
    connect(WindowMenu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> items = WindowMenu->actions();
        const bool minimized = windowState() & Qt::WindowMinimized;
        const bool maximized = windowState() & Qt::WindowMaximized;
        items[0]->setEnabled(minimized || maximized);
        items[1]->setEnabled(!minimized);
        items[2]->setEnabled(!maximized);
    });

    SetTabOrder({FolderEdit, ScanButton, ValidButton, CalcButton, YoButton, SettingsButton, PagesListView});

    // Wraps a member handler so that it runs inside RunGuarded, like the F1 handler.
    auto guarded = [this](void (TMainForm::*handler)()) { return [this, handler] { RunGuarded([&] { (this->*handler)(); }); }; };
    connect(ScanButton, &QPushButton::clicked, this, guarded(&TMainForm::ScanButtonClick));
    connect(ValidButton, &QPushButton::clicked, this, guarded(&TMainForm::ValidButtonClick));
    connect(CalcButton, &QPushButton::clicked, this, guarded(&TMainForm::CalcButtonClick));
    connect(YoButton, &QPushButton::clicked, this, guarded(&TMainForm::YoButtonClick));
    connect(SettingsButton, &QPushButton::clicked, this, guarded(&TMainForm::SettingsButtonClick));
    connect(FolderSpeedButton, &QToolButton::clicked, this, guarded(&TMainForm::FolderSpeedButtonClick));
    connect(LinksPopupItem, &QAction::triggered, this, guarded(&TMainForm::LinksPopupItemClick));
    connect(CalcPopupItem, &QAction::triggered, this, guarded(&TMainForm::CalcPopupItemClick));
    // The two sort items act as clicks on column 0 (page) and column 1 (size).
    connect(SortCaptionPopupItem, &QAction::triggered, this, [this] { RunGuarded([this] { PagesListViewColumnClick(0); }); });
    connect(SortSizePopupItem, &QAction::triggered, this, [this] { RunGuarded([this] { PagesListViewColumnClick(1); }); });
    connect(PagesListView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { RunGuarded([&] { PagesListViewColumnClick(column); }); });
    connect(PagesListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { WebListViewSelectItem(); });
    PagesListView->setContextMenuPolicy(Qt::DefaultContextMenu);
    // A context menu event may come to the view or to its viewport, so both are filtered. FocusIn
    // is handled for the view only.
    PagesListView->installEventFilter(this);
    PagesListView->viewport()->installEventFilter(this);
    // Shift+F10 is the desktop's other key for a pop-up menu, beside the Menu key.
    auto* popup_key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), PagesListView);
    popup_key->setContext(Qt::WidgetShortcut);
    connect(popup_key, &QShortcut::activated, this, [this] { ShowPagePopup(std::nullopt); });

    m_layout->Fit(true);
    // The column widths are given in design units and scaled like the rest of the layout.
    PagesListView->setColumnWidth(0, m_layout->Scaled(375));
    PagesListView->setColumnWidth(1, m_layout->Scaled(80));
}

void TMainForm::FormCreate(const std::string& ini_file_name) {
    // An empty file name gives default-constructed settings instead of ones tied to a file.
    m_settings = ini_file_name.empty() ? std::make_unique<TSettings>() : std::make_unique<TSettings>(ini_file_name);
    // Published before Load, so other forms reach the same object.
    AppSettings = m_settings.get();
    RunGuarded([this] { m_settings->Load(); });
}

void TMainForm::FormDestroy() {
    // The settings are saved only by a confirmed settings dialog.
    if (AppSettings == m_settings.get()) AppSettings = nullptr;
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centering and the settings checks happen on the first show only, not each time the window is
    // shown again.
    if (!m_shown_once) {
        m_shown_once = true;
        CenterOnScreen(this);
        FormShow();
    }
}

void TMainForm::FormShow() {
    // A bad address or hosting profile in the settings file is said at once,
    // not only when a check needs it.
    if (const QString problem = SiteSettingsProblem(*m_settings); !problem.isEmpty())
        QTimer::singleShot(0, this, [this, problem] {
            ShowError(this, problem + QStringLiteral("\nИсправьте его в окне «Настройка...»."));
        });
    SetFolderText(m_settings->InitialFolder);
    // An empty folder gives nothing to scan: the focus goes to the edit instead of the Scan
    // button.
    ScanButton->setEnabled(!m_folder_text.empty());
    if (ScanButton->isEnabled()) ScanButton->setFocus();
    else FolderEdit->setFocus();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize() {
    // The progress bar fills the status bar, which has no panels of its own.
    ProgressBar->setGeometry(2, 2, std::max(StatusBar->width() - 4, 0), std::max(StatusBar->height() - 3, 0));
}

void TMainForm::contextMenuEvent(QContextMenuEvent* event) { WindowMenu->popup(event->globalPos()); }

void TMainForm::closeEvent(QCloseEvent* event) {
    // The window goes at once; the operation stops at its next item and the
    // program ends when its handler has returned.
    CancelOperation();
    QWidget::closeEvent(event);
}

void TMainForm::CancelOperation() {
    if (m_operation_running) m_cancel_requested = true;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        auto* menu_event = static_cast<QContextMenuEvent*>(event);
        // From the keyboard, the menu goes under the current row. From the mouse, it goes at the
        // pointer. Returning true keeps the event from reaching the window's own context menu.
        if (menu_event->reason() == QContextMenuEvent::Keyboard) ShowPagePopup(std::nullopt);
        else ShowPagePopup(menu_event->globalPos());
        return true;
    }
    if (event->type() == QEvent::FocusIn && watched == PagesListView) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Entering the table by Tab, Backtab or a shortcut selects a row, so the popup menu always
        // has a page to act on. A mouse click selects its own row.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            SelectCurrentPage();
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::SelectCurrentPage() {
    if (m_site.Pages.empty()) return;
    const QModelIndex current = PagesListView->currentIndex();
    // With no current index the first row is chosen. For example, tabbing into a fresh list of 12
    // pages selects row 0.
    const int row = current.isValid() ? current.row() : 0;
    if (SelectedPage() != row) SelectPage(row);
}

void TMainForm::ShowPagePopup(std::optional<QPoint> global_pos) {
    // False during an operation (EnableControls(false)), so neither the keys nor the mouse open
    // the page menu then.
    if (!m_popup_attached) return;
    if (!global_pos) {
        SelectCurrentPage();
        const QRect row = PagesListView->visualRect(PagesListView->currentIndex());
        const QRect area = PagesListView->viewport()->rect();
        // The current row's bottom-left corner is used if the row is visible. Otherwise the menu
        // opens at the viewport's top-left.
        const QPoint at = row.isValid() && area.intersects(row) ? row.bottomLeft() : area.topLeft();
        global_pos = PagesListView->viewport()->mapToGlobal(at);
    }
    PopupMenu->popup(*global_pos);
}

void TMainForm::SetFolderText(std::string folder_text) {
    // m_folder_text is the folder every scan and check uses; the edit only shows it.
    m_folder_text = std::move(folder_text);
    FolderEdit->setText(Utf8(m_folder_text));
    // Shows the start of a long path rather than its end.
    FolderEdit->setCursorPosition(0);
}

int TMainForm::SelectedPage() const {
    const QModelIndexList rows = PagesListView->selectionModel()->selectedRows();
    // Single selection: the first selected row, or -1 when nothing is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TMainForm::SelectPage(int page_index) {
    PagesListView->selectRow(page_index);
    PagesListView->setCurrentIndex(m_model->index(page_index, 0));
}

bool TMainForm::ColumnClicksAllowed() const { return PagesListView->horizontalHeader()->sectionsClickable(); }

void TMainForm::EnableControls(bool enable) {
    // Tag counts ShowProgress steps. It is reset here, so every operation counts from 0.
    Tag = 0;
    FolderLabel->setEnabled(enable);
    FolderEdit->setEnabled(enable);
    FolderSpeedButton->setEnabled(enable);
    PagesListView->horizontalHeader()->setSectionsClickable(enable);
    ScanButton->setEnabled(enable);
    SettingsButton->setEnabled(enable);
    m_select_handler_attached = enable;
    m_popup_attached = enable;
    // The checks need pages, so after an empty scan only Scan and Settings come back.
    const bool checks = enable && !m_site.Pages.empty();
    ValidButton->setEnabled(checks);
    CalcButton->setEnabled(checks);
    YoButton->setEnabled(checks);
}

void TMainForm::ClearPages() {
    // The page list model holds the pages' vector itself, which the assignment keeps in place.
    m_site = ScannedSite{};
    m_model->Reset();
    // The new list is in no column's order until a column is chosen again.
    PagesListView->horizontalHeader()->setSortIndicatorShown(false);
}

const TPageLinks& TMainForm::GetPageLinks(int page_index) {
    // The options are read from the settings on each call, so a changed reading setting takes
    // effect on the next request.
    const CheckOptions options = OptionsOf(*m_settings);
    return lm::GetPageLinks(m_site.Pages.at(size_t(page_index)), m_site.FolderText, options.Reading,
                            options.PageSizeLimit);
}

void TMainForm::ScanButtonClick() {
    LongOperation operation(*this);
    // The old list goes first, and processEvents repaints the empty table before the scan starts.
    ClearPages();
    QCoreApplication::processEvents();
    const bool done = operation.Run([this] {
        // The list starts in the order of its "Веб-страница" column, as every report of the site does.
        m_site = ScanSite(m_folder_text, m_settings->RecursiveScan, [this] { return ProcessPendingEvents(); });
    });
    if (!done) {
        // A part of a folder is no site to check.
        ClearPages();
        EnableControls(true);
        FolderEdit->setFocus();
        return;
    }
    // The view is refreshed before Finish. Finish then enables the checks from the new pages, and
    // the focus follows whichever button came on.
    m_model->Reset();
    operation.Finish();
    if (ValidButton->isEnabled()) ValidButton->setFocus();
    else FolderEdit->setFocus();
}

bool TMainForm::ShowProgress() {
    if (m_external_progress_shown) {
        m_external_progress_shown = false;
        // The bar returns from counting addresses to the page steps. For example, with 50 pages at
        // Tag 30 it goes back to 30 of 100.
        ProgressBar->setMaximum(std::max(int(2 * m_site.Pages.size()), 1));
        ProgressBar->setValue(Tag);
    }
    ++Tag;
    // Two steps per page: 50 pages give 100 steps, and the title follows Tag against that total.
    const int percent = ProgressPercent(Tag, 2 * (long long)m_site.Pages.size());
    const QString title = QStringLiteral("Проверка (%1%)").arg(percent);
    // The title is set only when its text changes, not on every step.
    if (windowTitle() != title) setWindowTitle(title);
    return StepProgressBar();
}

bool TMainForm::ShowExternalProgress(size_t done, size_t total) {
    // The bar counts addresses for a while; the pages' steps take it back (ShowProgress).
    m_external_progress_shown = true;
    // The values are clamped to int range; a total of 0 still gives a maximum of 1.
    ProgressBar->setMaximum(int(std::min<size_t>(std::max<size_t>(total, 1), INT_MAX)));
    ProgressBar->setValue(int(std::min<size_t>(done, INT_MAX)));
    const QString title = QStringLiteral("Внешние ссылки: %1 из %2").arg(done).arg(total);
    if (windowTitle() != title) setWindowTitle(title);
    return ProcessPendingEvents();
}

bool TMainForm::StepProgressBar() {
    ProgressBar->setValue(std::min(ProgressBar->value() + 1, ProgressBar->maximum()));
    return ProcessPendingEvents();
}

bool TMainForm::ProcessPendingEvents() {
    constexpr qint64 kEventsIntervalMs = 10;
    // Events are pumped at most every 10 ms, however often the core reports progress.
    if (!m_since_events.isValid() || m_since_events.elapsed() >= kEventsIntervalMs) {
        QCoreApplication::processEvents();
        m_since_events.start();
    }
    // Every progress callback passes this answer to the core, so Esc becomes a stop request at the
    // core's next step.
    return !m_cancel_requested;
}

bool TMainForm::SiteSettingsUsable() {
    const QString problem = SiteSettingsProblem(*m_settings);
    if (problem.isEmpty()) return true;
    ShowError(this, problem + QStringLiteral("\nПроверка не начата: исправьте его в окне «Настройка...»."));
    return false;
}

void TMainForm::ValidButtonClick() {
    // A bad address or profile stops the check before the window is minimized.
    if (!SiteSettingsUsable()) return;
    LongOperation operation(*this, true);
    // Two steps per page, matching ShowProgress; the max with 1 keeps the range from being empty.
    ProgressBar->setMaximum(std::max(int(2 * m_site.Pages.size()), 1));
    // The window is minimized before the check indexes the site's files.
    // Restored meanwhile (from the task bar), it takes Esc as every long
    // operation does, and its title keeps counting.
    QCoreApplication::processEvents();
    Report report;  // let go of once the report window is closed
    FindingNotes notes;
    ExternalLinkCheck external;
    // The external link check reports through ShowExternalProgress, which takes over the bar until
    // the next page step.
    external.Progress = [this](size_t done, size_t total) { return ShowExternalProgress(done, total); };
    external.Checker = ExternalLinksChecker;
    const CheckOptions options = OptionsOf(*m_settings);
    const bool done = operation.Run([&] {
        report = CheckIntegrity(
            m_site, options, [this] { return ShowProgress(); }, external);
        // Suggestions and source places, when the settings ask for them; a
        // source file is named from the site folder's parent, where a
        // generated site's sources usually lie beside it.
        const std::string site(m_folder_text.substr(0, m_folder_text.find_last_not_of('/') + 1));
        notes = FindingNotesOf(report, m_folder_text, m_site.AllFiles, m_site.Pages, *m_settings, FolderPart(site));
        // The check's last steps (the files nobody refers to, letting go of
        // its index of the site) take a while on a large site: the window is
        // repainted before the report window is filled.
        QCoreApplication::processEvents();
    });
    // A check stopped by Esc may still give back what it found on the site
    // itself: that report is shown, and the status bar says it was stopped.
    // A closed window shows nothing: the program is ending.
    const bool stopped_with_report = !done && report.Kind != ReportKind::None && isVisible();
    if (!done && !stopped_with_report) {
        ValidButton->setFocus();
        return;
    }
    // The report is handed over before Finish restores the minimized window; the modal report then
    // opens over it.
    ReportForm->SetReport(std::move(report), m_folder_text, std::move(notes));
    operation.Finish();
    ReportForm->ShowModal();
    ValidButton->setFocus();
}

void TMainForm::CalcButtonClick() {
    if (!SiteSettingsUsable()) return;
    LongOperation operation(*this);
    // One step per page for the size count.
    ProgressBar->setMaximum(std::max(int(m_site.Pages.size()), 1));
    QCoreApplication::processEvents();
    int done = 0;
    PageSizeReport sizes;
    if (!operation.Run([&] {
            sizes = CalcPageSizes(m_site, OptionsOf(*m_settings), [this, &done] {
                // done numbers the progress calls 0, 1, 2 and so on. Each call refreshes that row
                // of the table, then moves the bar.
                PageSizeChanged(done++);
                return StepProgressBar();
            });
        })) {
        CalcButton->setFocus();
        return;
    }
    operation.Finish();
    // The locale's decimal point is used in the sizes the summary shows.
    const std::string separator = QLocale().decimalPoint().toStdString();
    ShowInformation(this, QStringLiteral("Подсчёт закончен"),
                    Utf8(SizeMessageText(sizes.Summary, separator, sizes.Unreadable)));
    CalcButton->setFocus();
}

void TMainForm::PageSizeChanged(int page_index) { m_model->RowChanged(page_index); }

void TMainForm::CalcPopupItemClick() {
    const int page = SelectedPage();
    // One page, counted without a LongOperation: no progress, no Esc.
    if (page < 0 || !SiteSettingsUsable()) return;
    CalcPageSize(m_site, size_t(page), OptionsOf(*m_settings));
    PageSizeChanged(page);
}

void TMainForm::YoButtonClick() {
    LongOperation operation(*this);
    // One step per page for the ё check.
    ProgressBar->setMaximum(std::max(int(m_site.Pages.size()), 1));
    QCoreApplication::processEvents();
    Report report;
    if (!operation.Run([&] {
            report =
                YoCheck(m_site, OptionsOf(*m_settings), YoDataForm->Dictionary(), [this] { return StepProgressBar(); });
        })) {
        YoButton->setFocus();
        return;
    }
    operation.Finish();
    if (report.Lines.empty()) {
        // Nothing to show is said where it is seen, instead of an empty report window.
        StatusBar->showMessage(QStringLiteral("Проверка буквы «ё»: ничего не найдено"));
        YoButton->setFocus();
        return;
    }
    ReportForm->SetReport(std::move(report));
    ReportForm->ShowModal();
    YoButton->setFocus();
}

void TMainForm::LinksPopupItemClick() {
    const int page = SelectedPage();
    if (page < 0) return;
    // The page's path is worked out before its links, for the report heading.
    const std::string page_path = PagePath(m_site.FolderText, m_site.Pages[size_t(page)]);
    const TPageLinks& links = GetPageLinks(page);
    ReportForm->SetReport(LinkListReport(links, m_settings->AlphaOrder, page_path));
    ReportForm->ShowModal();
    PagesListView->setFocus();
}

void TMainForm::FolderSpeedButtonClick() {
    const std::optional<std::string> chosen =
        ChooseFolder(this, QStringLiteral("Выберите папку с веб-страницами:"), m_folder_text);
    if (!chosen) return;
    // The chosen folder gets a trailing delimiter. The old list belonged to the old folder and is
    // cleared.
    SetFolderText(IncludeTrailingDelimiter(*chosen));
    ClearPages();
    EnableControls(true);
    ScanButton->setFocus();
}

void TMainForm::OpenFolder(std::string folder_text) {
    SetFolderText(std::move(folder_text));
    ClearPages();
    EnableControls(true);
    // Unlike choosing a folder, opening one scans it at once.
    ScanButtonClick();
}

void TMainForm::FolderEditKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (IsFolderChooserKey(key, modifiers)) FolderSpeedButtonClick();
}

void TMainForm::WebListViewSelectItem() {
    // Ignored while an operation has the controls off.
    if (!m_select_handler_attached) return;
    if (!m_site.Pages.empty()) m_popup_attached = true;
}

void TMainForm::PagesListViewColumnClick(int column) {
    // Only the page (0) and size (1) columns sort.
    if (column < 0 || column > 1) return;
    PageSortColumn = column;
    // Each column keeps its own last order. A click flips that column's order between 0
    // (ascending) and 1 (descending), whichever column was used before.
    m_column_order[column] = m_column_order[column] == 0 ? 1 : 0;
    PageSortOrder = m_column_order[column];
    SortPageList();
}

int TMainForm::PagesListViewCompare(const PageEntry& item1, const PageEntry& item2) const {
    int compare = 0;
    if (PageSortColumn == 0) {
        compare = ComparePageCaptions(item1.Caption, item2.Caption);
    } else {
        // Sizes not computed yet (kSizeNotMeasured, below every size) sort before every computed one.
        compare = item1.Size < item2.Size ? -1 : item1.Size > item2.Size ? 1 : 0;
    }
    // Descending order negates the comparison.
    return PageSortOrder == 1 ? -compare : compare;
}

void TMainForm::SortPageList() {
    std::vector<size_t> order;
    if (PageSortColumn == 0) {
        // Captions have their own ordering. Sizes use a stable sort, so pages of equal size keep
        // their current relative order.
        order = PageCaptionOrder(m_site.Pages, PageSortOrder == 1);
    } else {
        order.resize(m_site.Pages.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return PagesListViewCompare(m_site.Pages[a], m_site.Pages[b]) < 0;
        });
    }
    // The model is told before and after the vector is reordered, and gets the same order it was
    // reordered by.
    m_model->AboutToMove();
    ReorderPages(m_site.Pages, order);
    m_model->Moved(order);
    PagesListView->horizontalHeader()->setSortIndicatorShown(true);
    PagesListView->horizontalHeader()->setSortIndicator(PageSortColumn,
                                                        PageSortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TMainForm::SettingsButtonClick() {
    TSettingsForm& form = *SettingsForm;
    TSettings& settings = *m_settings;
    // The dialog gets the current folder and may return a different one.
    form.ChosenFolder = m_folder_text;
    form.Fill(settings);
    // A cancelled dialog changes nothing: neither the settings nor the folder.
    if (form.ShowModal() != QDialog::Accepted) return;

    form.Apply(settings);
    try {
        // Any other failure to save leaves this handler, which runs inside RunGuarded.
        settings.Save();
    } catch (const SettingsFileUnread& e) {
        // A file the program never read may hold what the user wants kept:
        // only the user may let it go. Left alone, the new settings still
        // hold until the program ends.
        if (AskYesNo(this, QStringLiteral("Сохранение настроек"),
                     QStringLiteral("%1\n\nЗаписать новые настройки поверх этого файла? Если оставить его как есть, "
                                    "новые настройки будут действовать до выхода из программы.")
                         .arg(Utf8(FileErrorText(e))),
                     QStringLiteral("&Записать поверх"), QStringLiteral("&Оставить как есть")))
            settings.Save(TSettings::UnreadFile::Overwrite);
    }

    // A new folder from the dialog clears the list, as choosing one with the folder button does.
    if (form.ChosenFolder != m_folder_text) {
        SetFolderText(form.ChosenFolder);
        ClearPages();
        EnableControls(true);
    }
}

void TMainForm::MainWindowProc(int command) {
    // The About box is the only command handled.
    if (command == kAboutCommand) ShowAbout(this);
}

}  // namespace lm::ui
