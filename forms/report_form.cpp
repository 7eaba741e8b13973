#include "forms/report_form.h"

#include <QAbstractListModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>

#include <algorithm>

#include "platform/files.h"
#include "platform/replace_file.h"
#include "ui/application.h"
#include "ui/design_layout.h"
#include "ui/dialogs.h"
#include "ui/text_conversion.h"
#include "ui/widgets.h"

namespace lm::ui {

class ReportLinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!m_lines || !index.isValid() || size_t(index.row()) >= m_lines->size()) return {};
        if (role == Qt::DisplayRole) return Utf8((*m_lines)[size_t(index.row())]);
        if (role == Qt::SizeHintRole) return m_line_size;
        return {};
    }
    const std::vector<std::string>* Lines() const { return m_lines; }

    // Every line is as wide as the widest, which is found among the longest
    // in bytes: measuring a million lines would take longer than showing them.
    void SetLines(const std::vector<std::string>& lines, const QFontMetrics& metrics) {
        beginResetModel();
        m_lines = &lines;
        size_t longest = 0;
        for (const std::string& line : lines) longest = std::max(longest, line.size());
        int width = 0, measured = 0;
        for (const std::string& line : lines) {
            if (line.size() * 2 < longest) continue;
            width = std::max(width, metrics.horizontalAdvance(Utf8(line)));
            if (++measured == 200) break;
        }
        m_line_size = QSize(width + 8, metrics.height() + 2);
        endResetModel();
    }

private:
    const std::vector<std::string>* m_lines = nullptr;
    QSize m_line_size;
};

TReportMemo::TReportMemo(QWidget* parent) : QListView(parent), m_model(new ReportLinesModel(this)) {
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* copy = new QAction(QStringLiteral("&Копировать"), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, [this] { CopySelection(); });
    auto* select_all = new QAction(QStringLiteral("Выделить &всё"), this);
    select_all->setShortcut(QKeySequence::SelectAll);
    select_all->setShortcutContext(Qt::WidgetShortcut);
    connect(select_all, &QAction::triggered, this, [this] { selectAll(); });
    addActions({copy, select_all});
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TReportMemo::SetLines(const std::vector<std::string>& lines) {
    m_model->SetLines(lines, fontMetrics());
    scrollToTop();
}

QString TReportMemo::PlainText() const {
    QString text;
    if (const auto* lines = m_model->Lines())
        for (size_t i = 0; i < lines->size(); ++i) {
            if (i) text += QLatin1Char('\n');
            text += Utf8((*lines)[i]);
        }
    return text;
}

QString TReportMemo::SelectedText() const {
    const auto* lines = m_model->Lines();
    if (!lines) return {};
    // Ranges, not single indexes: after Ctrl+A a million lines are one range.
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection()) ranges.emplace_back(range.top(), range.bottom());
    std::sort(ranges.begin(), ranges.end());
    QString text;
    bool first = true;
    for (const auto& [top, bottom] : ranges)
        for (int row = top; row <= bottom; ++row) {
            if (!first) text += QLatin1Char('\n');
            first = false;
            text += Utf8((*lines)[size_t(row)]);
        }
    return text;
}

void TReportMemo::CopySelection() const {
    if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setText(SelectedText());
}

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

    SetTabOrder({CloseButton, ReportMemo, SaveButton});
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(SaveButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveButtonClick(); }); });
    m_layout->Fit(true, QSize(240, 150));
}

void TReportForm::SetReport(std::string_view caption, std::vector<std::string> lines, std::string save_title,
                            std::string file_name) {
    setWindowTitle(Utf8(caption));
    static const std::vector<std::string> kNoLines;
    ReportMemo->SetLines(kNoLines);  // the view lets go of the old lines before they change
    m_lines = std::move(lines);
    ReportMemo->SetLines(m_lines);
    m_save_title = std::move(save_title);
    m_save_file_name = std::move(file_name);
}

int TReportForm::ShowModal() {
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
    if (dot != std::string_view::npos && dot > name_start) result.resize(dot);
    result += ".txt";
    return result;
}

void TReportForm::SaveButtonClick() {
    const std::optional<std::string> chosen = ChooseSaveFile(this, Utf8(m_save_title), m_save_file_name,
                                                             QStringLiteral("Текстовые файлы (*.txt)"));
    if (!chosen) return;
    const std::string file_name = ReportFileName(*chosen);
    m_save_file_name = file_name;
    // The dialog asked about the name chosen in it; a different final name is asked about here.
    if (file_name != *chosen && FileExists(file_name) && !ConfirmReplace(this, PathToQString(file_name))) return;
    std::string content;
    for (const std::string& line : m_lines) {
        content += line;
        content += "\r\n";
    }
    ReplaceFileContent(file_name, content, "Не удалось сохранить отчёт в файл");
}

}  // namespace lm::ui
