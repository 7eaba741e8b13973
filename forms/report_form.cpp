/*
 * Shows a report read-only in a list view that lays out only the visible lines, beside a second
 * view, «По адресам», built from the report's findings grouped by target. ReportLinesModel reads
 * the report and its notes through pointers. TReportMemo hands them to the model and turns
 * selections into text. TReportForm owns the report, notes and folder, so it points the view at an
 * empty report before replacing them. Saving writes whichever view is shown, with CRLF line ends,
 * under the .txt naming rule.
 */
#include "forms/report_form.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

#include "checks/finding_notes.h"
#include "checks/report_texts.h"
#include "checks/target_groups.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "ui/application.h"
#include "ui/design_layout.h"
#include "ui/dialogs.h"
#include "ui/text_conversion.h"
#include "ui/widgets.h"

namespace lm::ui {

// Answers for the lines of a report it does not own: the report and notes stay with the caller of
// SetLines, and the model keeps pointers to them.
class ReportLinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        // Before any report is set, the list is empty.
        return parent.isValid() || !m_report ? 0 : int(m_report->Lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!m_report || !index.isValid() || size_t(index.row()) >= m_report->Lines.size()) return {};
        if (role == Qt::DisplayRole) return Line(index.row());
        // Every row reports the same size, which lets a view with uniform item sizes skip
        // measuring each line.
        if (role == Qt::SizeHintRole) return m_line_size;
        return {};
    }
    const Report* Shown() const { return m_report; }
    const FindingNotes& Notes() const { return *m_notes; }
    QString Line(int row) const { return Utf8(LineOf(size_t(row))); }
    int LineWidth() const { return m_line_size.width(); }
    void SetTextMargin(int margin) { m_text_margin = margin; }

    // Every line is as wide as the widest, which is found among the longest
    // in bytes: measuring a million lines would take longer than showing them.
    void SetLines(const Report& report, const FindingNotes& notes, const QFontMetrics& metrics) {
        beginResetModel();
        m_report = &report;
        m_notes = &notes;
        size_t longest = 0;
        ForEachNotedLine(report, notes, [&](std::string_view line) { longest = std::max(longest, line.size()); });
        int width = 0, measured = 0;
        // Only lines at least half as long in bytes as the longest are measured, and at most 200
        // of them. With a longest line of 120 bytes, a 59-byte line is skipped (118 < 120) and a
        // 60-byte line is measured.
        for (size_t i = 0; i < report.Lines.size() && measured < 200; ++i) {
            const std::string line = LineOf(i);
            if (line.size() * 2 < longest) continue;
            width = std::max(width, metrics.horizontalAdvance(Utf8(line)));
            ++measured;
        }
        // A header in Cyrillic takes two bytes a letter and may be wider than
        // a longer line of Latin names: every header is measured, one a section.
        // (A section after the first starts with its blank line.)
        const auto& sections = report.Lines.Sections;
        for (size_t i = 0; i < sections.size(); ++i) {
            const size_t header = sections[i].FirstLine + (i > 0 ? 1 : 0);
            // A section without a header, or whose header index is past the last line, adds
            // nothing.
            if (sections[i].Header && header < report.Lines.size())
                width = std::max(width, metrics.horizontalAdvance(Utf8(LineText(report, header))));
        }
        // The view draws an item's text inside its focus frame's margins.
        m_line_size = QSize(width + 8 + 2 * m_text_margin, metrics.height() + 2);
        endResetModel();
    }

private:
    // Line i of the report, a finding's line with its note.
    std::string LineOf(size_t i) const {
        std::string line = LineText(*m_report, i);
        // A note is appended only when notes were given and the line belongs to a finding inside
        // the notes' range. Any other line is returned as the report has it.
        if (!m_notes->empty())
            if (const size_t finding = FindingOfLine(*m_report, i); finding < m_notes->size())
                line += NoteText((*m_notes)[finding]);
        return line;
    }

    const Report* m_report = nullptr;
    const FindingNotes* m_notes = nullptr;
    QSize m_line_size;
    int m_text_margin = 0;
};

// The model is created as the view's child, so it is destroyed with the view.
TReportMemo::TReportMemo(QWidget* parent) : QListView(parent), m_model(new ReportLinesModel(this)) {
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    // Bars that are always shown keep the viewport's width independent of the line count, which
    // keeps the frame width that ShowModal measures steady.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* copy = new QAction(QStringLiteral("&Копировать"), this);
    copy->setShortcut(QKeySequence::Copy);
    // Widget context limits Ctrl+C and Ctrl+A to the moments when the view itself has focus, so
    // they do not take those keys from other controls.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
    auto* select_all = new QAction(QStringLiteral("Выделить &всё"), this);
    select_all->setShortcut(QKeySequence::SelectAll);
    select_all->setShortcutContext(Qt::WidgetShortcut);
    connect(select_all, &QAction::triggered, this, [this] { selectAll(); });
    addActions({copy, select_all});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TReportMemo::SetLines(const Report& report) {
    // A static empty set of notes, so the pointer the model keeps stays valid after this call
    // returns.
    static const FindingNotes kNoNotes;
    SetLines(report, kNoNotes);
}

int TReportMemo::LineWidth() const { return m_model->LineWidth(); }

void TReportMemo::SetLines(const Report& report, const FindingNotes& notes) {
    // The margin is read from the current style on every call, before the model measures the rows
    // that use it.
    m_model->SetTextMargin(style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    m_model->SetLines(report, notes, fontMetrics());
    scrollToTop();
}

QString TReportMemo::PlainText() const {
    QString text;
    if (const Report* report = m_model->Shown()) {
        bool first = true;
        // Walks the report and its notes directly rather than the model's rows, which yields the
        // same lines, each line's note included.
        ForEachNotedLine(*report, m_model->Notes(), [&](std::string_view line) {
            if (!first) text += QLatin1Char('\n');
            first = false;
            text += Utf8(line);
        });
    }
    return text;
}

QString TReportMemo::SelectedText() const {
    if (!m_model->Shown()) return {};
    // Ranges, not single indexes: after Ctrl+A a million lines are one range.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.emplace_back(range.top(), range.bottom());
    // A selection keeps its ranges in the order they were made. Sorting them by top row puts the
    // copied lines in report order.
    std::sort(ranges.begin(), ranges.end());
    QString text;
    bool first = true;
    for (const auto& [top, bottom] : ranges)
        for (int row = top; row <= bottom; ++row) {
            if (!first) text += QLatin1Char('\n');
            first = false;
            text += m_model->Line(row);
        }
    return text;
}

void TReportMemo::CopySelection() const {
    // Nothing is copied when the application has no clipboard.
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(SelectedText());
}

// Controls are placed on a 500 by 381 design grid with anchors. The tree occupies exactly the
// memo's rectangle, and ShowByTarget shows only one of the two at a time.
TReportForm::TReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Отчёт"));
    setWindowFlags(kFixedDialogFlags | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    m_layout = new DesignLayout(this, QSize(500, 381));

    CloseButton = NewPushButton(this, "CloseButton", QStringLiteral("&Закрыть"), true);
    CloseButton->setToolTip(QStringLiteral("Закрыть окно отчёта"));
    m_layout->Place(CloseButton, {409, 340, 75, 25}, AnchorRight | AnchorBottom);

    ReportMemo = new TReportMemo(this);
    ReportMemo->setObjectName(QStringLiteral("ReportMemo"));
    m_layout->Place(ReportMemo, {16, 16, 468, 308}, AnchorAll);

    SaveButton = NewPushButton(this, "SaveButton", QStringLiteral("&Сохранить как..."));
    SaveButton->setToolTip(QStringLiteral("Сохранить текущий отчёт в файл"));
    m_layout->Place(SaveButton, {16, 340, 101, 25}, AnchorLeft | AnchorBottom);

    TargetTree = new QTreeWidget(this);
    TargetTree->setObjectName(QStringLiteral("TargetTree"));
    TargetTree->setHeaderHidden(true);
    TargetTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TargetTree->setToolTip(QStringLiteral("Enter или двойной щелчок по странице открывает её"));
    TargetTree->hide();
    m_layout->Place(TargetTree, {16, 16, 468, 308}, AnchorAll);

    ByTargetButton = NewPushButton(this, "ByTargetButton", QStringLiteral("По &адресам"));
    ByTargetButton->setCheckable(true);
    ByTargetButton->setToolTip(QStringLiteral("Каждый ошибочный адрес один раз, со страницами, где он встречается"));
    m_layout->Place(ByTargetButton, {125, 340, 101, 25}, AnchorLeft | AnchorBottom);

    SetTabOrder({CloseButton, ReportMemo, TargetTree, SaveButton, ByTargetButton});
    connect(ByTargetButton, &QPushButton::toggled, this, [this](bool on) { ShowByTarget(on); });
    connect(TargetTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { RunGuarded([this, item] { OpenTreePage(item); }); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(SaveButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveButtonClick(); }); });
    m_layout->Fit(true, QSize(240, 150));
}

// Copies the report and then takes the moving path.
void TReportForm::SetReport(const Report& report) { SetReport(Report(report)); }

// With no notes, no line gets a note and no target gets a suggestion. With an empty folder,
// suggestions are not worked out at all.
void TReportForm::SetReport(Report&& report) { SetReport(std::move(report), {}, {}); }

void TReportForm::SetReport(Report&& report, std::string folder, FindingNotes notes) {
    setWindowTitle(Utf8(report.Caption));
    static const Report kNoReport;
    ReportMemo->SetLines(kNoReport);  // the view lets go of the old report before it changes
    m_report = std::move(report);
    m_notes = std::move(notes);
    m_folder = std::move(folder);
    // The model now points at the members, which live as long as the form.
    ReportMemo->SetLines(m_report, m_notes);
    // The proposed name is the report's own file name in the folder of the last save; that folder
    // is empty until something has been saved.
    m_save_file_name = m_save_folder + m_report.FileName;
    FillTargetTree();
}

std::vector<std::string> TReportForm::Lines() const {
    std::vector<std::string> lines;
    ForEachNotedLine(m_report, m_notes, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

namespace {
constexpr int kPageRole = Qt::UserRole + 1;

}  // namespace

void TReportForm::ForEachTargetLine(const std::function<void(std::string_view)>& on_top,
                                    const std::function<void(std::string_view, size_t)>& on_page) const {
    // No groups means no lines at all, not even the count line. FillTargetTree then hides the
    // button.
    const std::vector<TargetGroup> groups = GroupByTarget(m_report.Findings);
    if (groups.empty()) return;
    size_t total = 0;
    for (const TargetGroup& g : groups) total += g.Findings.size();
    // The total counts findings across all groups, so it is the number of page lines that follow.
    on_top(Text(kGroupedTotalLine, std::to_string(total), std::to_string(groups.size())));
    const FindingList& findings = m_report.Findings;
    // There may be fewer notes than findings; a finding past their end has no note.
    const auto note_of = [this](size_t i) { return i < m_notes.size() ? &m_notes[i] : nullptr; };
    for (const TargetGroup& g : groups) {
        std::string text = Text(kGroupLine, IsExternalKind(g.Kind) ? g.Target : RelativeToFolder(m_folder, g.Target),
                                std::to_string(g.Findings.size()));
        // The target's own suggestion, when every page's suggestion leads to
        // the same place; each page's line keeps its own, as the page writes it.
        std::string suggested;
        // If every page's suggestion resolves to the same path, the target shows it. One page with
        // no suggestion, or a different one, ends the loop and leaves the target without one.
        for (const size_t i : g.Findings) {
            const FindingNote* note = note_of(i);
            const std::string to =
                note && !m_folder.empty() ? SuggestedTarget(findings[i], note->Suggestion, m_folder) : std::string();
            if (to.empty() || (!suggested.empty() && to != suggested)) {
                suggested.clear();
                break;
            }
            suggested = to;
        }
        if (!suggested.empty()) AppendText(text, kSuggestionNote, RelativeToFolder(m_folder, suggested));
        on_top(text);
        for (const size_t i : g.Findings) {
            std::string line = RelativeToFolder(m_folder, findings.PageAt(i));
            // A line number of zero is left off, so the page is shown without a position.
            if (findings.LineAt(i) > 0) line += ":" + std::to_string(findings.LineAt(i));
            if (const FindingNote* note = note_of(i)) line += NoteText(*note);
            on_page(line, i);
        }
    }
}

void TReportForm::FillTargetTree() {
    TargetTree->clear();
    QTreeWidgetItem* target = nullptr;
    ForEachTargetLine(
        [&](std::string_view text) {
            // ForEachTargetLine calls on_top for a target before any of its pages, so `target` is
            // set by the time on_page adds children. Only the count line comes before any target,
            // and it has no pages.
            target = new QTreeWidgetItem({Utf8(text)});
            TargetTree->addTopLevelItem(target);
        },
        [&](std::string_view text, size_t i) {
            auto* page = new QTreeWidgetItem({Utf8(text)});
            // Only page items carry a path under kPageRole, for OpenTreePage to open.
            page->setData(0, kPageRole, PathToQString(std::string(m_report.Findings.PageAt(i))));
            target->addChild(page);
        });
    const bool any = TargetTree->topLevelItemCount() > 0;
    ByTargetButton->setVisible(any);
    // When the report has no grouped findings, the text view is shown even if the tree was shown
    // for the previous report.
    if (!any) ShowByTarget(false);
    TargetTree->expandAll();
}

std::vector<std::string> TReportForm::ByTargetLines() const {
    std::vector<std::string> lines;
    bool first = true;
    ForEachTargetLine(
        [&](std::string_view text) {
            if (!first) lines.emplace_back();
            first = false;
            lines.emplace_back(text);
        },
        [&](std::string_view text, size_t) { lines.push_back("- " + std::string(text)); });
    return lines;
}

bool TReportForm::ByTargetShown() const { return TargetTree->isVisibleTo(this); }

void TReportForm::ShowByTarget(bool on) {
    if (ByTargetButton->isChecked() != on) ByTargetButton->setChecked(on);
    ReportMemo->setVisible(!on);
    TargetTree->setVisible(on);
    // Row 0 is the count line, so row 1 is the first target. It becomes current only when nothing
    // is current yet.
    if (on && !TargetTree->currentItem() && TargetTree->topLevelItemCount() > 1)
        TargetTree->setCurrentItem(TargetTree->topLevelItem(1));
}

void TReportForm::OpenTreePage(QTreeWidgetItem* item) {
    if (!item) return;
    const QVariant page = item->data(0, kPageRole);
    // Target lines and the count line carry no path, so activating them does nothing.
    if (page.isValid()) OpenWithSystem(QStringToPath(page.toString()));
}

int TReportForm::ShowModal() {
    // Wider for a long line, never narrower than the user left the window,
    // and never past the screen.
    const int frame = ReportMemo->width() - ReportMemo->viewport()->width();
    // For example, a 500-wide window whose 468-wide memo has a 20-pixel frame (a 448-wide
    // viewport) and a 700-wide line wants 500 + 700 + 20 − 468 = 752, which makes the viewport
    // exactly 700 wide.
    const int wanted = width() + ReportMemo->LineWidth() + frame - ReportMemo->width();
    if (QScreen* screen = this->screen(); screen && wanted > width())
        resize(std::min(wanted, screen->availableGeometry().width() - (frameGeometry().width() - width())), height());
    CenterOnScreen(this);
    CloseButton->setFocus();
    return ExecModal(*this);
}

// Esc and the close box end the window the way "&Закрыть" does.
void TReportForm::reject() { accept(); }

std::string TReportForm::ReportFileName(std::string_view chosen) {
    const size_t name_start = chosen.rfind('/') + 1;  // 0 when there is no folder part
    const size_t dot = chosen.rfind('.');
    std::string result(chosen);
    // For example, report.html becomes report.txt, .profile becomes .profile.txt because its dot
    // starts the name, and dir.v2/notes becomes dir.v2/notes.txt because that dot lies in the
    // folder part.
    if (dot != std::string_view::npos && dot > name_start) result.resize(dot);
    result += ".txt";
    return result;
}

void TReportForm::SaveButtonClick() {
    const std::optional<std::string> chosen =
        ChooseSaveFile(this, Utf8(m_report.SaveTitle), m_save_file_name, QStringLiteral("Текстовые файлы (*.txt)"));
    // A cancelled dialog leaves the proposed name unchanged.
    if (!chosen) return;
    const std::string file_name = ReportFileName(*chosen);
    // The name is remembered even when the replace question below is answered no, so the dialog
    // proposes it next time.
    m_save_file_name = file_name;
    // The dialog asked about the name chosen in it; a different final name is asked about here.
    if (file_name != *chosen && FileExists(file_name) && !ConfirmReplace(this, PathToQString(file_name))) return;
    // The view shown is the one saved.
    std::string content;
    const auto add = [&](std::string_view line) {
        content += line;
        // Every line ends with CR LF, the last one included.
        content += "\r\n";
    };
    if (ByTargetShown())
        for (const std::string& line : ByTargetLines()) add(line);
    else ForEachNotedLine(m_report, m_notes, add);
    ReplaceFileContent(file_name, content, FileTask::SaveReport);
    // This is set only after the write is reached, so a save that was cancelled or refused above
    // keeps the previous folder.
    m_save_folder = std::string(FolderPart(file_name));
}

}  // namespace lm::ui
