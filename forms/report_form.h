#pragma once
// The report window: any report of the program (a page's link list, the
// integrity report, the ё report) shown read-only and saved as a text file.
// The producer gives the report (its caption, its lines, and the title and
// file name the save dialog proposes), then shows the window modally.

#include <QDialog>
#include <QListView>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/report.h"
#include "checks/target_groups.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lm::ui {

class DesignLayout;
class ReportLinesModel;

// The lines of a report, laid out only where they are seen, so that a report
// of a million lines shows, scrolls, selects and copies at once. Lines are
// selected whole; Ctrl+C copies them, Ctrl+A selects them all.
class TReportMemo : public QListView {
public:
    explicit TReportMemo(QWidget* parent);
    // Shows the lines of `report`, each finding's line followed by its note
    // (when `notes` has one); both live on with the caller until the next call.
    void SetLines(const Report& report, const FindingNotes& notes);
    void SetLines(const Report& report);
    // The lines shown, joined by line feeds.
    QString PlainText() const;
    // The width every line takes, the widest line's (every section header's included).
    int LineWidth() const;
    // The selected lines in their order, joined by line feeds.
    QString SelectedText() const;
    void CopySelection() const;

private:
    ReportLinesModel* m_model;
};

class TReportForm : public QDialog {
public:
    explicit TReportForm(QWidget* parent);

    TReportMemo* ReportMemo;
    QPushButton* SaveButton;
    QPushButton* CloseButton;
    // «По адресам»: the failing findings as a tree, target → pages, beside
    // the text view; shown only for a report that has such findings.
    QPushButton* ByTargetButton;
    QTreeWidget* TargetTree;

    // A whole report at once: caption, lines, and what the save dialog proposes.
    void SetReport(const Report& report);
    void SetReport(Report&& report);
    // An integrity report of the site in `folder` (ending with "/"), each
    // finding with its note (a suggestion, a source place) when `notes` has
    // one: the text view adds it to the finding's line, and «По адресам»
    // names pages and targets relative to the folder.
    void SetReport(Report&& report, std::string folder, FindingNotes notes);
    // The lines shown, each a text of its own.
    std::vector<std::string> Lines() const;
    // The lines of the view «По адресам» as it shows them.
    std::vector<std::string> ByTargetLines() const;
    // Whether the view «По адресам» is shown instead of the text.
    bool ByTargetShown() const;
    void ShowByTarget(bool on);
    const std::string& SaveDialogTitle() const { return m_report.SaveTitle; }
    // The name proposed by the save dialog: the producer's, then the last saved one.
    const std::string& SaveDialogFileName() const { return m_save_file_name; }

    // Shows the window, as wide as its longest line where the screen allows,
    // so that a header is read whole without scrolling.
    int ShowModal();
    void SaveButtonClick();

    // The ".txt" rule of saved reports: the name's extension (from its last
    // "." on, unless that "." starts the name) is replaced by ".txt", and a
    // name without one gets ".txt" appended.
    static std::string ReportFileName(std::string_view chosen);

protected:
    void reject() override;

private:
    // The lines of «По адресам»: the count line and each target's (`on_top`),
    // and under each target the line of each of its findings (`on_page`).
    void ForEachTargetLine(const std::function<void(std::string_view)>& on_top,
                           const std::function<void(std::string_view, size_t)>& on_page) const;
    void FillTargetTree();
    void OpenTreePage(QTreeWidgetItem* item);

    Report m_report;
    FindingNotes m_notes;
    std::string m_folder;  // the site folder of an integrity report, or empty
    std::string m_save_file_name;
    std::string m_save_folder;  // where the last report was saved: the next one is proposed there
    DesignLayout* m_layout;
};

}  // namespace lm::ui
