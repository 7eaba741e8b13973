// Times the desktop program's own handlers on a site, headless: the scan and
// the integrity check as "&Сканировать" and "&Проверить" run them, with the
// progress display, the event processing and the report window. Prints
// "scan SECONDS", "check SECONDS" (from the press to the report window on
// screen) and "check_longest_gap MS", the longest time in that span during
// which the window could not have been repainted.
//   QT_QPA_PLATFORM=offscreen gui_check FOLDER
// With --report-lines N it times the report window alone with N lines: shown,
// scrolled to the end, all selected and copied (seconds to each step).
//   QT_QPA_PLATFORM=offscreen gui_check --report-lines N

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/globals.h"
#include "forms/main_form.h"
#include "forms/report_form.h"
#include "platform/files.h"
#include "ui/dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

int TimeReportWindow(long lines_wanted) {
    using namespace lm::ui;
    // One section of broken links, as the integrity check gives it.
    lm::Report report;
    report.Kind = lm::ReportKind::Integrity;
    const std::uint32_t page = report.Findings.AddPath("/site/index.htm");
    for (long i = 1; i < lines_wanted; ++i)
        report.Findings.Add(lm::FindingKind::BrokenLink, page, i, "../картинки/страница-" + std::to_string(i) + ".png#якорь");
    lm::RenderLines(report);
    report.Caption = "Отчёт";
    const auto start = Clock::now();
    ReportForm->SetReport(std::move(report));
    ReportForm->show();
    QApplication::processEvents();
    const double shown = SecondsSince(start);
    ReportForm->ReportMemo->setFocus();
    ReportForm->ReportMemo->scrollToBottom();
    QApplication::processEvents();
    const double at_end = SecondsSince(start);
    ReportForm->ReportMemo->selectAll();
    ReportForm->ReportMemo->CopySelection();
    QApplication::processEvents();
    std::printf("report_shown %.3f\nreport_at_end %.3f\nreport %.3f\n", shown, at_end, SecondsSince(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lm::ui;
    QApplication app(argc, argv);
    const bool report_only = argc == 3 && std::strcmp(argv[1], "--report-lines") == 0;
    if (argc != 2 && !report_only) {
        std::fprintf(stderr, "usage: gui_check FOLDER | gui_check --report-lines N\n");
        return 2;
    }
    // Settings at their defaults, from a file that is never there.
    CreateForms("/nonexistent/linkmeter-bench.ini");
    if (report_only) {
        const int status = TimeReportWindow(std::atol(argv[2]));
        DestroyForms();
        return status;
    }
    MainForm->show();
    DialogHooks::SetNextFolder(lm::ExpandFileName(argv[1]));
    MainForm->FolderSpeedButtonClick();

    auto start = Clock::now();
    MainForm->ScanButtonClick();
    std::printf("scan %.3f\n", SecondsSince(start));

    // Events are taken up only where the window could repaint: a timer that
    // would fire every millisecond shows the longest span without them.
    QElapsedTimer since_events;
    qint64 longest_gap = 0;
    bool report_shown = false;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!report_shown) longest_gap = std::max(longest_gap, since_events.restart());
    });
    // The report window closes as soon as it is shown.
    double to_report = 0;
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (!report_shown) {
                report_shown = true;
                longest_gap = std::max(longest_gap, since_events.elapsed());
                to_report = SecondsSince(start);
            }
            dialog->accept();
        }
    });
    closer.start();
    watch.start();
    start = Clock::now();
    since_events.start();
    MainForm->ValidButtonClick();
    std::printf("check %.3f\ncheck_longest_gap %lld\n", to_report, static_cast<long long>(longest_gap));
    DestroyForms();
    return 0;
}
