// The report window: its geometry, its lines from the keyboard, and saving.

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "checks/report.h"
#include "settings/settings.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "forms/report_form.h"
#include "ui/dialogs.h"
#include "ui/text_conversion.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

namespace {

// A link list of one page, its entries all links.
Report LinkList(const Lines& links) {
    Report report;
    report.Kind = ReportKind::LinkList;
    report.Caption = "Отчёт";
    report.SaveTitle = "Сохранение";
    report.FileName = "start.txt";
    const std::uint32_t page = report.Findings.AddPath("/s/a.htm");
    for (const std::string& link : links) report.Findings.Add(FindingKind::ListedLink, page, 0, link);
    RenderLines(report);
    return report;
}

}  // namespace

class ReportWindowTest : public WindowTest {
    Q_OBJECT

private slots:
    // Widening the report window widens its lines and keeps its buttons in the corners.
    void resizeKeepsAnchors() {
        TReportForm& report = *ReportForm;
        report.show();
        const QSize report_start = report.size();
        const QRect memo = report.ReportMemo->geometry(), save = report.SaveButton->geometry(),
                    close = report.CloseButton->geometry();
        report.resize(report_start + QSize(200, 100));
        QTRY_COMPARE(report.size(), report_start + QSize(200, 100));
        QCOMPARE(report.ReportMemo->geometry(), memo.adjusted(0, 0, 200, 100));
        QCOMPARE(report.SaveButton->geometry(), save.translated(0, 100));
        QCOMPARE(report.CloseButton->geometry(), close.translated(200, 100));
        report.hide();
    }

    // The report window's lines from the keyboard: Ctrl+End goes to the last
    // line, Shift+Up selects lines and Ctrl+C copies them in their order,
    // Ctrl+A with Ctrl+C copies the whole report; a new report starts at the top.
    void reportLinesSelectAndCopy() {
        TReportForm& report = *ReportForm;
        Lines entries;
        for (int i = 1; i < 5000; ++i) entries.push_back("- строка " + std::to_string(i));
        report.SetReport(LinkList(entries));
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        TReportMemo* memo = report.ReportMemo;
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(memo->currentIndex().row(), 4999);
        QTest::keyClick(memo, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("- строка 4997\n- строка 4998\n- строка 4999"));
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        const QString all = QApplication::clipboard()->text();
        QCOMPARE(all, memo->PlainText());
        QCOMPARE(all.count(QLatin1Char('\n')), 4999);
        // The widest line fits in the scrolled width.
        const int widest = memo->fontMetrics().horizontalAdvance(Utf8(entries.back()));
        QVERIFY(memo->horizontalScrollBar()->maximum() + memo->viewport()->width() >= widest);
        report.SetReport(LinkList({}));
        QCOMPARE(memo->PlainText(), QStringLiteral("Страница не содержит никаких ссылок."));
        QVERIFY(!memo->selectionModel()->hasSelection());
        report.hide();
    }

    // The report window saves with the ".txt" rule, asks before replacing a
    // file the rule named, and a failing save leaves it open with its report.
    void savingReports() {
        const std::pair<std::string, std::string> names[] = {
            {"/r/report", "/r/report.txt"},   {"/r/report.doc", "/r/report.txt"}, {"/r/my.report", "/r/my.txt"},
            {"/r/.report", "/r/.report.txt"}, {"/r.d/report", "/r.d/report.txt"}, {"/r/a.b.txt", "/r/a.b.txt"},
        };
        for (const auto& [chosen, final_name] : names) QCOMPARE(TReportForm::ReportFileName(chosen), final_name);

        test::TempSite out;
        TReportForm& report = *ReportForm;
        Report two_sections = LinkList({"- вторая"});
        two_sections.Findings.Add(FindingKind::ListedAnchor, 0, 0, "третья");
        RenderLines(two_sections);
        report.SetReport(two_sections);
        const std::string saved = "Ссылки на ресурсы\r\n- вторая\r\n\r\nВнутристраничные якори\r\nтретья\r\n";
        DialogHooks::SetNextSaveFile(out.Path("saved"));
        report.SaveButtonClick();
        QCOMPARE(ReadBytes(out.Path("saved.txt")), saved);
        QCOMPARE(report.SaveDialogFileName(), out.Path("saved.txt"));

        // The rule names an existing file: asked first, and "No" keeps it.
        out.Write("old.txt", "keep me");
        DialogHooks::SetNextSaveFile(out.Path("old.doc"));
        DialogHooks::SetNextAnswer(false);
        DialogHooks::TakeDialogCount();
        report.SaveButtonClick();
        QCOMPARE(DialogHooks::TakeDialogCount(), 2);
        QCOMPARE(ReadBytes(out.Path("old.txt")), std::string("keep me"));
        DialogHooks::SetNextSaveFile(out.Path("old.doc"));
        DialogHooks::SetNextAnswer(true);
        report.SaveButtonClick();
        QCOMPARE(ReadBytes(out.Path("old.txt")), saved);

        // An empty report gives an empty file.
        report.SetReport(Report());
        DialogHooks::SetNextSaveFile(out.Path("empty.txt"));
        report.SaveButtonClick();
        QCOMPARE(ReadBytes(out.Path("empty.txt")), std::string());

        // The next report is proposed in the folder the last one was saved to.
        report.SetReport(LinkList({"строка"}));
        QCOMPARE(report.SaveDialogFileName(), out.Path("start.txt"));

        // A folder that does not exist: a message, and the report stays.
        report.SetReport(LinkList({"строка"}));
        DialogHooks::TakeMessages();
        DialogHooks::SetNextSaveFile(out.Path("no-such-folder/x.txt"));
        QTest::mouseClick(report.SaveButton, Qt::LeftButton);
        const std::vector<ShownMessage> messages = DialogHooks::TakeMessages();
        QCOMPARE(messages.size(), size_t(1));
        QVERIFY(messages[0].IsError);
        QCOMPARE(messages[0].Caption, QStringLiteral("Ссылкомер"));
        QVERIFY(messages[0].Text.contains(QStringLiteral("no-such-folder")));
        // The core's error as a value, worded by the window in Russian.
        QVERIFY2(messages[0].Text.startsWith(QStringLiteral("Не удалось сохранить отчёт в файл \"") +
                                             QString::fromStdString(out.Path("no-such-folder/x.txt")) +
                                             QStringLiteral("\": ")),
                 qPrintable(messages[0].Text));
        QCOMPARE(report.Lines(), (Lines{"Ссылки на ресурсы", "строка"}));
        report.SetReport(LinkList({"строка"}));
        QCOMPARE(report.SaveDialogFileName(), out.Path("start.txt"));  // a failed save moves nothing
    }

    // A header in Cyrillic after many longer lines of Latin letters is still
    // measured: its line is whole in the view, and the window opens wide
    // enough to show it without scrolling.
    void longHeaderIsWhole() {
        Report report;
        report.Kind = ReportKind::Integrity;
        const std::uint32_t first = report.Findings.AddPath("/s/a.htm");
        for (int i = 0; i < 250; ++i)
            report.Findings.Add(FindingKind::BrokenLink, first, 1, std::string(120, 'i') + std::to_string(i));
        std::string long_name;
        for (int i = 0; i < 30; ++i) long_name += "ж";
        const std::uint32_t second = report.Findings.AddPath("/s/" + long_name + ".htm");
        report.Findings.Add(FindingKind::BrokenLink, second, 1, "x");
        RenderLines(report);
        const QString header = Utf8(LineText(report, 252));
        QVERIFY(header.contains(Utf8(long_name)));
        ReportForm->SetReport(report);
        const int header_width = ReportForm->ReportMemo->fontMetrics().horizontalAdvance(header);
        QVERIFY2(ReportForm->ReportMemo->LineWidth() > header_width,
                 qPrintable(QStringLiteral("%1 %2").arg(ReportForm->ReportMemo->LineWidth()).arg(header_width)));
        int viewport = 0;
        WhenModal([&viewport](QDialog*) {
            viewport = ReportForm->ReportMemo->viewport()->width();
            return int(QDialog::Accepted);
        });
        ReportForm->ShowModal();
        QVERIFY2(viewport >= ReportForm->ReportMemo->LineWidth(), qPrintable(QString::number(viewport)));
    }

    // «По адресам»: each failing target once with its pages, the count line
    // first, paths relative to the site folder; Enter or a double click on a
    // page opens it with the system's program, and saving saves the view
    // shown. A report without failing targets has no such view.
    void byTargetView() {
        Report report;
        report.Kind = ReportKind::Integrity;
        report.Caption = "Отчёт";
        const std::uint32_t a = report.Findings.AddPath("/s/a.htm"), b = report.Findings.AddPath("/s/sub/b.htm");
        report.Findings.Add(FindingKind::BrokenLink, a, 3, "gone.htm", "/s/gone.htm");
        report.Findings.Add(FindingKind::BrokenLink, b, 0, "../gone.htm", "/s/gone.htm");
        report.Findings.Add(FindingKind::MissingResource, b, 7, "/x.png", "/x.png");  // outside the site: whole
        RenderLines(report);
        TReportForm& form = *ReportForm;
        form.SetReport(Report(report), "/s/", {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.ByTargetShown());
        QVERIFY(!form.ByTargetButton->isHidden());
        form.ByTargetButton->click();
        QVERIFY(form.ByTargetShown());
        QVERIFY(form.ReportMemo->isHidden());
        const Lines shown = {"Нарушений: 3, различных адресов: 2",
                             "",
                             "gone.htm — страниц: 2",
                             "- a.htm:3",
                             "- sub/b.htm",
                             "",
                             "/x.png — страниц: 1",
                             "- sub/b.htm:7"};
        QCOMPARE(form.ByTargetLines(), shown);
        QTreeWidget& tree = *form.TargetTree;
        QCOMPARE(tree.topLevelItemCount(), 3);
        QCOMPARE(tree.topLevelItem(1)->child(1)->text(0), QStringLiteral("sub/b.htm"));

        DialogHooks::RecordOpenedFiles(true);
        tree.setCurrentItem(tree.topLevelItem(1)->child(1));
        QTest::keyClick(&tree, Qt::Key_Return);
        tree.setCurrentItem(tree.topLevelItem(1));  // a target is no page
        QTest::keyClick(&tree, Qt::Key_Return);
        const QRect first_page = tree.visualItemRect(tree.topLevelItem(1)->child(0));
        QVERIFY(!first_page.isEmpty());
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, first_page.center());  // a double click's first press
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, first_page.center());
        DialogHooks::RecordOpenedFiles(false);
        QCOMPARE(DialogHooks::TakeOpenedFiles(), (std::vector<std::string>{"/s/sub/b.htm", "/s/a.htm"}));

        test::TempSite out;
        DialogHooks::SetNextSaveFile(out.Path("grouped.txt"));
        form.SaveButtonClick();
        std::string grouped;
        for (const std::string& line : shown) grouped += line + "\r\n";
        QCOMPARE(ReadBytes(out.Path("grouped.txt")), grouped);
        form.ByTargetButton->click();
        DialogHooks::SetNextSaveFile(out.Path("text.txt"));
        form.SaveButtonClick();
        std::string text;
        for (const std::string& line : form.Lines()) text += line + "\r\n";
        QCOMPARE(ReadBytes(out.Path("text.txt")), text);
        QVERIFY(text.starts_with("Недействительные ссылки страницы /s/a.htm\r\n"));

        form.SetReport(LinkList({"a.htm"}));
        QVERIFY(form.ByTargetButton->isHidden());
        QVERIFY(!form.ByTargetShown());
        form.hide();
    }

    // With suggestions and source folders in the settings, the integrity
    // check of the main window shows each finding's suggestion and source
    // in both views (a target's own suggestion where its pages agree on it);
    // saved, each view keeps them. Without them, the lines are as always.
    void suggestionsAndSourcesInBothViews() {
        TempSite project;
        project.Write("site/about.html", "<p>О клубе</p>\n");
        project.Write("site/guide.html", "<h2 id=\"install\">Установка</h2>\n");
        project.Write(
            "site/index.html",
            "<a href=\"about.htm\">A</a>\n<a href=\"guide.html#instal\">I</a>\n<a href=\"missing.html\">M</a>\n");
        project.Write("site/news/n.html", "<a href=\"../about.htm\">A</a>\n");
        project.Write("docs/index.md", "[A](about.htm)\n\n[M](missing.html)\n");
        project.Write("docs/news/n.md", "[A](../about.htm)\n");
        const std::string site = project.Path("site/");
        AppSettings->ShowUnusedFiles = false;
        AppSettings->SuggestFixes = true;
        AppSettings->SourceFolders = project.Path("docs");
        MainForm->OpenFolder(site);
        ShownReport shown;
        CaptureNextReport(shown);
        MainForm->ValidButton->click();
        const Lines text = {"Недействительные ссылки страницы " + site + "index.html",
                            "- about.htm (возможно: about.html) (источник: docs/index.md:1)",
                            "- guide.html#instal (возможно: guide.html#install)",
                            "- missing.html (источник: docs/index.md:3)",
                            "",
                            "Недействительные ссылки страницы " + site + "news/n.html",
                            "- ../about.htm (возможно: ../about.html) (источник: docs/news/n.md:1)"};
        QCOMPARE(shown.ReportLines, text);
        QCOMPARE(shown.MemoText,
                 Utf8(text[0] + "\n" + text[1] + "\n" + text[2] + "\n" + text[3] + "\n\n" + text[5] + "\n" + text[6]));
        QCOMPARE(ReportForm->ByTargetLines(),
                 (Lines{"Нарушений: 4, различных адресов: 3", "", "about.htm — страниц: 2 (возможно: about.html)",
                        "- index.html:1 (возможно: about.html) (источник: docs/index.md:1)",
                        "- news/n.html:1 (возможно: ../about.html) (источник: docs/news/n.md:1)", "",
                        "guide.html#instal — страниц: 1 (возможно: guide.html#install)",
                        "- index.html:2 (возможно: guide.html#install)", "", "missing.html — страниц: 1",
                        "- index.html:3 (источник: docs/index.md:3)"}));
        QCOMPARE(ReportForm->TargetTree->topLevelItem(1)->child(1)->text(0),
                 QStringLiteral("news/n.html:1 (возможно: ../about.html) (источник: docs/news/n.md:1)"));
        TempSite out;
        DialogHooks::SetNextSaveFile(out.Path("noted.txt"));
        ReportForm->SaveButtonClick();
        std::string saved;
        for (const std::string& line : text) saved += line + "\r\n";
        QCOMPARE(ReadBytes(out.Path("noted.txt")), saved);

        AppSettings->SuggestFixes = false;
        AppSettings->SourceFolders.clear();
        CaptureNextReport(shown);
        MainForm->ValidButton->click();
        QCOMPARE(shown.ReportLines,
                 (Lines{"Недействительные ссылки страницы " + site + "index.html", "- about.htm", "- guide.html#instal",
                        "- missing.html", "", "Недействительные ссылки страницы " + site + "news/n.html",
                        "- ../about.htm"}));
        QCOMPARE(ReportForm->ByTargetLines()[2], std::string("about.htm — страниц: 2"));
    }
};

LM_WINDOW_TEST_MAIN(ReportWindowTest)
#include "report_window_test.moc"
