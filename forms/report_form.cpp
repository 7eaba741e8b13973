#include "forms/report_form.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "app/application.h"
#include "app/design_layout.h"
#include "app/dialogs.h"
#include "platform/files.h"
#include "platform/replace_file.h"

namespace lm::ui {

TReportForm::TReportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Отчёт"));
    setWindowFlags(kFixedDialogFlags | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    m_layout = new DesignLayout(this, QSize(500, 381));

    CloseButton = NewPushButton(this, "CloseButton", QStringLiteral("&Закрыть"), true);
    CloseButton->setToolTip(QStringLiteral("Закрыть окно отчёта"));
    m_layout->Place(CloseButton, {409, 340, 75, 25}, AnchorRight | AnchorBottom);

    ReportMemo = new QPlainTextEdit(this);
    ReportMemo->setObjectName(QStringLiteral("ReportMemo"));
    ReportMemo->setReadOnly(true);
    ReportMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ReportMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReportMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReportMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
    m_lines = std::move(lines);
    QString text;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i) text += QLatin1Char('\n');
        text += Utf8(m_lines[i]);
    }
    ReportMemo->setPlainText(text);
    m_save_title = std::move(save_title);
    m_save_file_name = std::move(file_name);
}

int TReportForm::ShowModal() {
    CenterOnScreen(this);
    CloseButton->setFocus();
    return exec();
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
