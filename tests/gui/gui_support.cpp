/*
 * Sets up the program's forms for each window test and lets tests drive modal windows.
 * FreshForms's constructor puts configuration in a temporary folder, writes the fixture site,
 * resets the dialog seam and creates and shows the forms; its destructor destroys the forms before
 * resetting the seam again. WhenModal polls for the next visible modal dialog and ends it with the
 * chosen result, and CaptureNextReport uses it to copy what a report window shows. Arm these
 * before the click that opens the dialog, since that click blocks until it closes.
 */
#include "gui_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <sstream>

#include "forms/globals.h"
#include "forms/main_form.h"
#include "forms/report_form.h"
#include "ui/dialogs.h"

namespace lm::test {

using namespace lm::ui;

FreshForms::FreshForms() {
    // The file dialogs must leave nothing in the user's configuration.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    // The settings path lies in the fresh temporary folder, so each test starts with no settings
    // file.
    m_ini = m_config.filePath(QStringLiteral("linkmeter.ini")).toStdString();
    m_site.Write("index.htm",
                 "<html><body><img src=\"logo.gif\"><a href=\"page.htm#top\">P</a> <a href=\"missing.htm\">M</a>\r\n"
                 "<a name=\"here\"></a><a href=\"http://example.org/\">X</a> Еще раз про елку и т.д.</body></html>\r\n");
    m_site.Write("page.htm", "<a name=\"top\"></a><img src=\"logo.gif\"><img src=\"nothere.png\">\n");
    m_site.Write("1.htm", "<a href=\"index.htm\">home</a>\n");
    m_site.Write("яблоко.htm", "ёлка\n");
    m_site.WriteSized("logo.gif", 1024);
    m_site.Write("unused.txt", "x");
    DialogHooks::Reset();
    DialogHooks::RecordMessages(true);
    CreateForms(m_ini);
    MainForm->show();
}

FreshForms::~FreshForms() {
    DestroyForms();
    DialogHooks::Reset();
}

void FreshForms::Scan() const {
    DialogHooks::SetNextFolder(m_site.Root());
    MainForm->FolderSpeedButtonClick();
    QTest::mouseClick(MainForm->ScanButton, Qt::LeftButton);
}

void WhenModal(std::function<int(QDialog*)> act) {
    // The timer goes with the forms: one that a failed test left waiting never
    // closes a window of the next test.
    auto* timer = new QTimer(MainForm);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A tick before the dialog appears leaves the timer polling for the next one.
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        dialog->done(act(dialog));
    });
    timer->start();
}

void CaptureNextReport(ShownReport& into) {
    WhenModal([&into](QDialog* dialog) {
        auto* report = dynamic_cast<TReportForm*>(dialog);
        // Any other modal dialog is rejected and `into` stays as it was; `into` must outlive the
        // dialog, since the lambda holds a reference to it.
        if (!report) return int(QDialog::Rejected);
        into = {report->windowTitle(), report->Lines(), report->SaveDialogTitle(), report->SaveDialogFileName(),
                report->ReportMemo->PlainText()};
        return int(QDialog::Accepted);
    });
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps "\r\n" endings byte for byte for exact comparisons.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Lines Captions(const TMainForm& form) {
    Lines captions;
    for (const PageEntry& p : form.Pages()) captions.push_back(p.Caption);
    return captions;
}

}  // namespace lm::test
