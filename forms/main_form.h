#pragma once
// The main window: the site folder, the command buttons, the page list with
// its pop-up menu, and the progress bar. It owns the page list with each
// page's cached links, the list of all files of the last scan, and the
// settings. Each command is a thin frame (controls off, progress, report,
// focus) around one call of the core.

#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/scanned_site.h"
#include "checks/integrity.h"
#include "settings/settings.h"

class QAction;
class QFrame;
class QShortcut;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QToolButton;

namespace lm::ui {

class DesignLayout;
class PageListModel;

class TMainForm : public QWidget {
public:
    // The settings live in `ini_file_name` (empty: the program's own file).
    explicit TMainForm(const std::string& ini_file_name);
    ~TMainForm() override;

    QLabel* FolderLabel;
    QLineEdit* FolderEdit;
    QToolButton* FolderSpeedButton;
    QFrame* TopBevel;
    QPushButton* ScanButton;
    QPushButton* ValidButton;
    QPushButton* CalcButton;
    QPushButton* YoButton;
    QPushButton* SettingsButton;
    QTableView* PagesListView;
    QStatusBar* StatusBar;
    QProgressBar* ProgressBar;
    QMenu* PopupMenu;
    QAction* LinksPopupItem;
    QAction* CalcPopupItem;
    // The column clicks, for the keyboard.
    QAction* SortCaptionPopupItem;
    QAction* SortSizePopupItem;
    // What the window menu of other desktops offers, with "&О программе…" last.
    QMenu* WindowMenu;
    QAction* AboutItem;

    // Step counter of the integrity check's progress display.
    int Tag = 0;
    // Column last clicked (0 "Веб-страница", 1 "Размер") and whether the list is descending.
    int PageSortColumn = 0;
    int PageSortOrder = 0;

    void EnableControls(bool enable);
    void ClearPages();
    const TPageLinks& GetPageLinks(int page_index);
    // One completed step of the integrity check; false once the user stopped it.
    bool ShowProgress();
    // The integrity check's network phase: `done` of `total` addresses; false once the user stopped it.
    bool ShowExternalProgress(size_t done, size_t total);
    // What asks the network about the site's external links; tests answer in its place.
    ExternalChecker ExternalLinksChecker = CheckExternalUrls;

    // The site folder text (FolderEdit shows it); page paths are it followed by a caption.
    const std::string& FolderText() const { return m_folder_text; }
    void SetFolderText(std::string folder_text);
    // Shows `folder_text` in the folder box and scans it, as choosing it and
    // pressing "&Сканировать" would; the settings keep their initial folder.
    void OpenFolder(std::string folder_text);
    TSettings& Settings() { return *m_settings; }
    const std::vector<PageEntry>& Pages() const { return m_site.Pages; }
    const std::vector<std::string>& AllFiles() const { return m_site.AllFiles; }
    // The selected entry of the page list, -1 when none is.
    int SelectedPage() const;
    void SelectPage(int page_index);
    bool PopupMenuAttached() const { return m_popup_attached; }
    bool ColumnClicksAllowed() const;
    bool OperationRunning() const { return m_operation_running; }
    // Asks the running long operation to stop at its next item (Esc, or the
    // window closing); it ends without a report.
    void CancelOperation();

    // Handlers.
    void ScanButtonClick();
    void ValidButtonClick();
    void CalcButtonClick();
    void YoButtonClick();
    void SettingsButtonClick();
    void FolderSpeedButtonClick();
    void FolderEditKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void PagesListViewColumnClick(int column);
    int PagesListViewCompare(const PageEntry& item1, const PageEntry& item2) const;
    void WebListViewSelectItem();
    void LinksPopupItemClick();
    void CalcPopupItemClick();
    // Commands of the window menu; kAboutCommand opens the About box.
    static constexpr int kAboutCommand = 1;
    void MainWindowProc(int command);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class LongOperation;

    void FormCreate(const std::string& ini_file_name);
    void FormShow();
    void FormResize();
    void FormDestroy();
    void CreateControls();
    void SortPageList();
    // Whether the settings' site address and hosting profile can be used by
    // a check: when they cannot, the window says what is wrong and the check
    // does not start.
    bool SiteSettingsUsable();
    // One step of the progress bar, never past its end, and the events
    // meanwhile; false once the user stopped the operation.
    bool StepProgressBar();
    // Lets the platform take up pending events during a long operation: at its
    // first step and then whenever 10 ms have passed, which keeps the desktop
    // as responsive as a call on every page of a large site, at a fraction of
    // the cost. False once the user stopped the operation.
    bool ProcessPendingEvents();
    void PageSizeChanged(int page_index);
    // The page pop-up at `global_pos`, or under the current row when the
    // keyboard asked for it (no position), acting on that row.
    void ShowPagePopup(std::optional<QPoint> global_pos);
    // Tab into the list selects its current row, the first when there is none.
    void SelectCurrentPage();

    std::unique_ptr<TSettings> m_settings;
    std::string m_folder_text;
    lm::ScannedSite m_site;  // the last scan; the page list model shows its pages
    PageListModel* m_model = nullptr;
    DesignLayout* m_layout = nullptr;
    int m_column_order[2] = {0, 0};
    bool m_popup_attached = false;
    bool m_select_handler_attached = false;
    bool m_shown_once = false;
    bool m_operation_running = false;
    bool m_cancel_requested = false;
    bool m_external_progress_shown = false;  // the progress bar counts external addresses
    QShortcut* m_cancel_key = nullptr;
    QElapsedTimer m_since_events;  // since events were last taken up; invalid at the start of an operation
};

}  // namespace lm::ui
