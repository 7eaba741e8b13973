// The windows of the desktop program, driven as a user would through their
// controls, with the standard dialogs answered through their seam and modal
// windows closed from a timer.

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/application.h"
#include "app/design_layout.h"
#include "app/dialogs.h"
#include "app/version_info.h"
#include "checks/page_sizes.h"
#include "forms/about.h"
#include "forms/exclusions_form.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "forms/report_form.h"
#include "forms/settings_form.h"
#include "forms/yo_data_form.h"
#include "settings/settings.h"
#include "support/temp_site.h"

using namespace lm;
using namespace lm::ui;
using Lines = std::vector<std::string>;

namespace {

// Runs `act` on the next modal dialog as soon as it is shown and ends the
// dialog with the result `act` returns.
void WhenModal(std::function<int(QDialog*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        dialog->done(act(dialog));
    });
    timer->start();
}

// What a report window showed when it was closed.
struct ShownReport {
    QString Caption;
    Lines ReportLines;
    std::string SaveTitle;
    std::string FileName;
    QString MemoText;
};

ShownReport* CaptureNextReport(ShownReport& into) {
    WhenModal([&into](QDialog* dialog) {
        auto* report = dynamic_cast<TReportForm*>(dialog);
        if (!report) return int(QDialog::Rejected);
        into = {report->windowTitle(), report->Lines(), report->SaveDialogTitle(), report->SaveDialogFileName(),
                report->ReportMemo->PlainText()};
        return int(QDialog::Accepted);
    });
    return &into;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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

Lines Captions(const TMainForm& form) {
    Lines captions;
    for (const PageEntry& p : form.Pages()) captions.push_back(p.Caption);
    return captions;
}

// The little site every test scans: one broken link, one missing resource,
// anchors, unreferenced files, a word without its ё, captions in three scripts.
void WriteSite(const test::TempSite& site) {
    site.Write("index.htm",
               "<html><body><img src=\"logo.gif\"><a href=\"page.htm#top\">P</a> <a href=\"missing.htm\">M</a>\r\n"
               "<a name=\"here\"></a><a href=\"http://example.org/\">X</a> Еще раз про елку и т.д.</body></html>\r\n");
    site.Write("page.htm", "<a name=\"top\"></a><img src=\"logo.gif\"><img src=\"nothere.png\">\n");
    site.Write("1.htm", "<a href=\"index.htm\">home</a>\n");
    site.Write("яблоко.htm", "ёлка\n");
    site.WriteSized("logo.gif", 1024);
    site.Write("unused.txt", "x");
}

}  // namespace

class GuiTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    std::string m_ini;
    test::TempSite m_site;

    // The main window with the fixture site chosen and scanned.
    void Scan() {
        DialogHooks::SetNextFolder(m_site.Root());
        MainForm->FolderSpeedButtonClick();
        QTest::mouseClick(MainForm->ScanButton, Qt::LeftButton);
    }
    QLineEdit* MainFolderEdit() { return MainForm->FolderEdit; }

private slots:
    void initTestCase() {
        // The file dialogs must leave nothing in the user's configuration.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        DialogHooks::RecordMessages(true);
        SetApplicationTitle(QStringLiteral("Ссылкомер"));
        m_ini = m_config.filePath(QStringLiteral("linkmeter.ini")).toStdString();
        WriteSite(m_site);
        CreateForms(m_ini);
        QCOMPARE(AppSettings->IniFileName, m_ini);
    }

    void cleanupTestCase() { DestroyForms(); }

    // Qt's own buttons are Russian whatever the locale of the system (the
    // tests run under LANG=C as well).
    void qtSpeaksRussian() {
        InstallQtRussian();
        QMessageBox box(QMessageBox::Question, QStringLiteral("Ссылкомер"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    }

    void init() {
        DialogHooks::Reset();
        DialogHooks::TakeMessages();
        *AppSettings = TSettings(m_ini);
        std::filesystem::remove(m_ini);
    }

    // The enabling rules: after show without and with an initial folder,
    // during an operation, after EnableControls.
    void stateTable() {
        MainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainForm));
        QCOMPARE(MainForm->FolderText(), std::string());
        QVERIFY(!MainForm->ScanButton->isEnabled());
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainFolderEdit()));
        for (QWidget* w : {static_cast<QWidget*>(MainForm->ValidButton), static_cast<QWidget*>(MainForm->CalcButton),
                           static_cast<QWidget*>(MainForm->YoButton)})
            QVERIFY(!w->isEnabled());
        QVERIFY(!MainForm->ColumnClicksAllowed());
        QVERIFY(!MainForm->PopupMenuAttached());
        QVERIFY(MainForm->SettingsButton->isEnabled());

        // A second window shown with a saved initial folder.
        TSettings saved(m_ini);
        saved.InitialFolder = m_site.Root();
        saved.Save();
        {
            TMainForm second(m_ini);
            second.show();
            QVERIFY(QTest::qWaitForWindowExposed(&second));
            second.activateWindow();
            QCOMPARE(second.FolderText(), m_site.Root());
            QVERIFY(second.ScanButton->isEnabled());
            QCOMPARE(second.focusWidget(), static_cast<QWidget*>(second.ScanButton));
        }
        AppSettings = &MainForm->Settings();  // the second window held the global while it lived
        MainForm->activateWindow();

        MainForm->EnableControls(false);
        for (QWidget* w : {static_cast<QWidget*>(MainForm->FolderLabel), static_cast<QWidget*>(MainFolderEdit()),
                           static_cast<QWidget*>(MainForm->FolderSpeedButton), static_cast<QWidget*>(MainForm->ScanButton),
                           static_cast<QWidget*>(MainForm->SettingsButton), static_cast<QWidget*>(MainForm->ValidButton)})
            QVERIFY(!w->isEnabled());
        QVERIFY(MainForm->PagesListView->isEnabled());
        QVERIFY(!MainForm->ColumnClicksAllowed());
        MainForm->EnableControls(true);
        QVERIFY(MainForm->ScanButton->isEnabled());
        QVERIFY(!MainForm->ValidButton->isEnabled());  // no pages yet
        QVERIFY(MainForm->ColumnClicksAllowed());
        QVERIFY(MainForm->PopupMenuAttached());
    }

    // Widening the window widens the list, the folder box and the line, keeps
    // the right-hand buttons at the right edge, and the window cannot shrink
    // below its design size; the report window keeps its buttons in the corners.
    void resizeKeepsAnchors() {
        TMainForm& form = *MainForm;
        const QSize start = form.size();
        QCOMPARE(form.minimumSize(), start);
        const int settings_gap = form.width() - form.SettingsButton->x();
        const int folder_button_gap = form.width() - form.FolderSpeedButton->x();
        const QRect list = form.PagesListView->geometry(), edit = form.FolderEdit->geometry();
        const QPoint scan = form.ScanButton->pos();
        form.resize(start + QSize(120, 60));
        QTRY_COMPARE(form.size(), start + QSize(120, 60));
        QCOMPARE(form.PagesListView->geometry(), list.adjusted(0, 0, 120, 60));
        QCOMPARE(form.FolderEdit->geometry(), edit.adjusted(0, 0, 120, 0));
        QCOMPARE(form.TopBevel->width(), list.width() + 120);
        QCOMPARE(form.width() - form.SettingsButton->x(), settings_gap);
        QCOMPARE(form.width() - form.FolderSpeedButton->x(), folder_button_gap);
        QCOMPARE(form.ScanButton->pos(), scan);
        QCOMPARE(form.StatusBar->geometry().bottom(), form.height() - 1);
        QCOMPARE(form.ProgressBar->width(), form.StatusBar->width() - 4);
        form.resize(start);
        QTRY_COMPARE(form.size(), start);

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

    // The folder chooser: chosen folders get their "/", the same folder again
    // empties the list, cancelling changes nothing; Alt+Down and F4 open it.
    void folderChooser() {
        Scan();
        QCOMPARE(MainForm->Pages().size(), size_t(4));
        QVERIFY(!MainForm->AllFiles().empty());

        DialogHooks::SetNextFolder(std::nullopt);
        MainForm->FolderSpeedButtonClick();
        QCOMPARE(MainForm->Pages().size(), size_t(4));

        std::string without_slash = m_site.Root();
        without_slash.pop_back();
        DialogHooks::SetNextFolder(without_slash);
        MainForm->FolderSpeedButtonClick();
        QCOMPARE(MainForm->FolderText(), m_site.Root());
        QVERIFY(MainForm->Pages().empty());
        QVERIFY(MainForm->AllFiles().empty());
        QVERIFY(!MainForm->ValidButton->isEnabled());
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainForm->ScanButton));

        struct Key {
            int Code;
            Qt::KeyboardModifiers Modifiers;
            bool Opens;
        };
        const Key keys[] = {
            {Qt::Key_Down, Qt::AltModifier, true},
            {Qt::Key_F4, Qt::NoModifier, true},
            {Qt::Key_F4, Qt::ControlModifier, false},
            {Qt::Key_F4, Qt::ShiftModifier, false},
            {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, false},
            {Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, false},
            {Qt::Key_Down, Qt::NoModifier, false},
        };
        for (const Key& key : keys) {
            DialogHooks::TakeDialogCount();
            DialogHooks::SetNextFolder(std::nullopt);
            QTest::keyClick(MainFolderEdit(), Qt::Key(key.Code), key.Modifiers);
            QCOMPARE(DialogHooks::TakeDialogCount(), key.Opens ? 1 : 0);
            DialogHooks::Reset();
        }
    }

    // Scanning an empty folder and then the site: the buttons, the focus and AllFiles.
    void scanEmptyThenFilled() {
        test::TempSite empty;
        empty.Write("readme.txt", "no pages here");
        DialogHooks::SetNextFolder(empty.Root());
        MainForm->FolderSpeedButtonClick();
        QTest::mouseClick(MainForm->ScanButton, Qt::LeftButton);
        QVERIFY(MainForm->Pages().empty());
        QCOMPARE(MainForm->AllFiles(), Lines{empty.Path("readme.txt")});
        QVERIFY(!MainForm->ValidButton->isEnabled());
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainFolderEdit()));

        Scan();
        QCOMPARE(Captions(*MainForm), (Lines{"1.htm", "index.htm", "page.htm", "яблоко.htm"}));
        QCOMPARE(MainForm->AllFiles().size(), size_t(6));
        for (const std::string& file : MainForm->AllFiles()) QVERIFY(file.rfind(m_site.Root(), 0) == 0);
        for (QPushButton* b : {MainForm->ValidButton, MainForm->CalcButton, MainForm->YoButton}) QVERIFY(b->isEnabled());
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainForm->ValidButton));
        QCOMPARE(MainForm->PagesListView->model()->rowCount(), 4);
        QCOMPARE(MainForm->PagesListView->model()->index(3, 0).data().toString(), QStringLiteral("яблоко.htm"));
    }

    // Column clicks: the first click on a column sorts descending, each
    // column keeps its own flag for the whole run; empty sizes sort first.
    void columnClicks() {
        Scan();
        QHeaderView* header = MainForm->PagesListView->horizontalHeader();
        auto click = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        MainForm->SelectPage(1);  // index.htm
        click(0);
        QCOMPARE(MainForm->PageSortOrder, 1);
        QCOMPARE(Captions(*MainForm), (Lines{"яблоко.htm", "page.htm", "index.htm", "1.htm"}));
        QCOMPARE(MainForm->Pages()[size_t(MainForm->SelectedPage())].Caption, std::string("index.htm"));
        click(0);
        QCOMPARE(Captions(*MainForm), (Lines{"1.htm", "index.htm", "page.htm", "яблоко.htm"}));

        // Sizes of two pages only: the others have none yet.
        MainForm->SelectPage(1);
        MainForm->CalcPopupItemClick();
        MainForm->SelectPage(2);
        MainForm->CalcPopupItemClick();
        const std::string index_size = MainForm->Pages()[1].SizeText, page_size = MainForm->Pages()[2].SizeText;
        QVERIFY(std::stoll(index_size) > std::stoll(page_size));
        click(1);
        QCOMPARE(MainForm->PageSortColumn, 1);
        QCOMPARE(MainForm->PageSortOrder, 1);
        QCOMPARE(MainForm->Pages()[0].Caption, std::string("index.htm"));
        QCOMPARE(MainForm->Pages()[1].Caption, std::string("page.htm"));
        QVERIFY(MainForm->Pages()[2].SizeText.empty() && MainForm->Pages()[3].SizeText.empty());
        click(1);
        QCOMPARE(MainForm->PageSortOrder, 0);
        QVERIFY(MainForm->Pages()[0].SizeText.empty() && MainForm->Pages()[1].SizeText.empty());
        QCOMPARE(MainForm->Pages()[2].Caption, std::string("page.htm"));
        QCOMPARE(MainForm->Pages()[3].Caption, std::string("index.htm"));

        // Captions equal but for letter case compare equal.
        PageEntry upper{"INDEX.HTM", "", {}}, lower{"index.htm", "", {}};
        MainForm->PageSortColumn = 0;
        QCOMPARE(MainForm->PagesListViewCompare(upper, lower), 0);

        // The flags are never reset, not even by a new scan.
        click(1);
        QCOMPARE(MainForm->PageSortOrder, 1);
        Scan();
        click(1);
        QCOMPARE(MainForm->PageSortOrder, 0);
        click(0);
        QCOMPARE(MainForm->PageSortOrder, 1);
    }

    // A folder given at start is shown and scanned for this run; the initial
    // folder of the settings stays, and nothing is written.
    void openFolderAtStart() {
        AppSettings->InitialFolder = "/elsewhere/";
        MainForm->OpenFolder(m_site.Root());
        QCOMPARE(MainForm->FolderText(), m_site.Root());
        QCOMPARE(MainForm->Pages().size(), size_t(4));
        QVERIFY(MainForm->ValidButton->isEnabled());
        QCOMPARE(AppSettings->InitialFolder, std::string("/elsewhere/"));
        QVERIFY(!std::filesystem::exists(m_ini));
    }

    // The page list from the keyboard: Tab into it selects its current row;
    // Shift+F10 and the Menu key open the pop-up under the current row, whose
    // sort items act as the column headers do; a new scan clears the arrow.
    void pageListKeyboard() {
        MainForm->show();
        MainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
        Scan();
        QTableView* list = MainForm->PagesListView;
        QCOMPARE(MainForm->SelectedPage(), -1);
        MainForm->SettingsButton->setFocus();
        QTest::keyClick(MainForm->SettingsButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        QCOMPARE(MainForm->SelectedPage(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(MainForm->SelectedPage(), 1);

        const QPoint under_row = list->viewport()->mapToGlobal(list->visualRect(list->currentIndex()).bottomLeft());
        for (int way = 0; way < 2; ++way) {
            if (way == 0) {
                QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            } else {
                QContextMenuEvent menu_key(QContextMenuEvent::Keyboard, QPoint(0, 0), list->mapToGlobal(QPoint(0, 0)));
                QApplication::sendEvent(list, &menu_key);
            }
            QTRY_VERIFY(MainForm->PopupMenu->isVisible());
            QCOMPARE(MainForm->PopupMenu->pos(), under_row);
            MainForm->PopupMenu->hide();
        }

        QHeaderView* header = list->horizontalHeader();
        for (auto [item, column] : {std::pair{MainForm->SortSizePopupItem, 1}, std::pair{MainForm->SortCaptionPopupItem, 0}}) {
            for (int press = 0; press < 2; ++press) {
                const int before = MainForm->PageSortColumn == column ? MainForm->PageSortOrder : -1;
                item->trigger();
                QCOMPARE(MainForm->PageSortColumn, column);
                if (before >= 0) QCOMPARE(MainForm->PageSortOrder, 1 - before);
                QVERIFY(header->isSortIndicatorShown());
                QCOMPARE(header->sortIndicatorSection(), column);
            }
        }
        QCOMPARE(Captions(*MainForm).front(), MainForm->PageSortOrder == 0 ? std::string("1.htm") : std::string("яблоко.htm"));
        QTest::mouseClick(MainForm->ScanButton, Qt::LeftButton);
        QVERIFY(!header->isSortIndicatorShown());
    }

    // "&Проверить": the report, its caption and save proposals, the progress
    // in the title, and the window back as it was.
    void integrityReport() {
        Scan();
        QStringList titles;
        auto connection = connect(MainForm, &QWidget::windowTitleChanged, this, [&](const QString& t) { titles << t; });
        ShownReport shown;
        CaptureNextReport(shown);
        QTest::mouseClick(MainForm->ValidButton, Qt::LeftButton);
        disconnect(connection);
        const std::string& f = m_site.Root();
        QCOMPARE(shown.ReportLines, (Lines{"Недействительные ссылки страницы " + f + "index.htm", "- missing.htm", "",
                                           "Несуществующие ресурсы страницы " + f + "page.htm", "- nothere.png", "",
                                           "Файлы, на которые нет ссылок вообще", "+ " + f + "1.htm",
                                           "+ " + f + "unused.txt", "+ " + f + "яблоко.htm"}));
        QCOMPARE(shown.Caption, Utf8("Отчёт о целостности " + f));
        QCOMPARE(shown.SaveTitle, std::string("Сохранение отчёта о целостности"));
        QCOMPARE(shown.FileName, std::filesystem::path(f).parent_path().filename().string() + ".txt");
        QCOMPARE(shown.MemoText.split(QLatin1Char('\n')).size(), 10);
        QCOMPARE(titles.mid(0, 8), (QStringList{"Проверка (12%)", "Проверка (25%)", "Проверка (38%)", "Проверка (50%)",
                                                "Проверка (62%)", "Проверка (75%)", "Проверка (88%)", "Проверка (100%)"}));
        QCOMPARE(MainForm->windowTitle(), QStringLiteral("Проверка веб-страниц"));
        QVERIFY(!(MainForm->windowState() & Qt::WindowMinimized));
        QCOMPARE(MainForm->ProgressBar->value(), 0);
        QVERIFY(MainForm->ScanButton->isEnabled() && MainForm->ValidButton->isEnabled());
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainForm->ValidButton));
        for (const PageEntry& page : MainForm->Pages()) QVERIFY(page.CachedLinks.has_value());
    }

    // Esc, or closing the window, stops an operation at its next item: no
    // report or message follows, the controls come back, and the status bar
    // says why until the next operation starts. A closed window stays closed.
    void stoppingAnOperation() {
        MainForm->show();
        MainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
        bool dialog_shown = false;
        QTimer guard;
        guard.setInterval(5);
        connect(&guard, &QTimer::timeout, this, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog_shown = true;
                dialog->accept();
            }
        });
        guard.start();
        const QString stopped = QStringLiteral("Операция прервана");
        struct Case {
            QPushButton* Button;
            bool CloseWindow;
        };
        for (const Case& c : {Case{MainForm->ScanButton, false}, Case{MainForm->CalcButton, false},
                              Case{MainForm->YoButton, false}, Case{MainForm->ValidButton, true}}) {
            Scan();
            QVERIFY(MainForm->StatusBar->currentMessage().isEmpty());
            QTimer::singleShot(0, MainForm, [&c] {
                if (c.CloseWindow) MainForm->close();
                else QTest::keyClick(MainForm, Qt::Key_Escape);
            });
            c.Button->click();
            QVERIFY2(!dialog_shown, qPrintable(c.Button->objectName()));
            QVERIFY(!MainForm->OperationRunning());
            QCOMPARE(MainForm->StatusBar->currentMessage(), stopped);
            QVERIFY(!MainForm->ProgressBar->isVisible() || c.CloseWindow);
            QCOMPARE(MainForm->ProgressBar->value(), 0);
            QVERIFY(MainForm->ScanButton->isEnabled() && MainForm->SettingsButton->isEnabled());
            QCOMPARE(MainForm->windowTitle(), QStringLiteral("Проверка веб-страниц"));
            QCOMPARE(MainForm->isVisible(), !c.CloseWindow);
            // A stopped scan leaves no half a site to check.
            if (c.Button == MainForm->ScanButton) QVERIFY(MainForm->Pages().empty() && !MainForm->ValidButton->isEnabled());
        }
        MainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainForm));
        Scan();
        QVERIFY(MainForm->StatusBar->currentMessage().isEmpty());
        QVERIFY(MainForm->ProgressBar->isVisible());
        // Esc with nothing running changes nothing.
        QTest::keyClick(MainForm, Qt::Key_Escape);
        QCOMPARE(MainForm->Pages().size(), size_t(4));
        QVERIFY(!dialog_shown);
    }

    // "Под&считать": the size column and the message with the locale's separator.
    void sizesAndMessage() {
        Scan();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QTest::mouseClick(MainForm->CalcButton, Qt::LeftButton);
        QLocale::setDefault(QLocale::c());
        const auto size = [](const std::string& path) { return std::to_string(std::filesystem::file_size(path)); };
        const std::string f = m_site.Root();
        QCOMPARE(MainForm->Pages()[0].SizeText, size(f + "1.htm"));
        QCOMPARE(MainForm->Pages()[1].SizeText, std::to_string(std::filesystem::file_size(f + "index.htm") + 1024));
        QCOMPARE(MainForm->Pages()[2].SizeText, std::to_string(std::filesystem::file_size(f + "page.htm") + 1024));
        QCOMPARE(MainForm->PagesListView->model()->index(1, 1).data().toString(), Utf8(MainForm->Pages()[1].SizeText));
        const std::vector<ShownMessage> messages = DialogHooks::TakeMessages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].Caption, QStringLiteral("Подсчёт закончен"));
        SizeSummary summary;
        for (const PageEntry& p : MainForm->Pages()) {
            const long long s = std::stoll(p.SizeText);
            summary.Min = std::min<long long>(summary.Min, s);
            summary.Max = std::max<long long>(summary.Max, s);
            summary.Sum += s;
            ++summary.Count;
        }
        QCOMPARE(messages[0].Text, Utf8(SizeMessageText(summary, ",")));
        QVERIFY(messages[0].Text.contains(QStringLiteral("– минимальный: 0,")));
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainForm->CalcButton));
        QCOMPARE(MainForm->ProgressBar->value(), 0);
    }

    // The pop-up size of one page fills its own cell only; with no page
    // selected the pop-up commands do nothing.
    void popupSizeOnePage() {
        Scan();
        MainForm->PagesListView->clearSelection();
        MainForm->CalcPopupItemClick();
        MainForm->LinksPopupItemClick();  // would block on a report window if it did anything
        for (const PageEntry& p : MainForm->Pages()) QVERIFY(p.SizeText.empty());
        MainForm->SelectPage(2);
        MainForm->CalcPopupItemClick();
        for (size_t i = 0; i < MainForm->Pages().size(); ++i)
            QCOMPARE(MainForm->Pages()[i].SizeText.empty(), i != 2);
    }

    // "&Показать ссылки" and "&Ё": report lines, captions and save proposals.
    void linkListAndYoReports() {
        Scan();
        const std::string f = m_site.Root();
        MainForm->SelectPage(1);
        ShownReport links;
        CaptureNextReport(links);
        MainForm->LinksPopupItemClick();
        QCOMPARE(links.ReportLines, (Lines{"Подгружаемые ресурсы", "logo.gif", "", "Ссылки на ресурсы",
                                           "http://example.org/", "missing.htm", "page.htm#top", "",
                                           "Внутристраничные якори", "here"}));
        QCOMPARE(links.Caption, Utf8("Список ссылок для " + f + "index.htm"));
        QCOMPARE(links.SaveTitle, std::string("Сохранение списка ссылок"));
        QCOMPARE(links.FileName, std::string("index.txt"));
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainForm->PagesListView));
        QVERIFY(MainForm->Pages()[1].CachedLinks.has_value());
        QVERIFY(!MainForm->Pages()[0].CachedLinks.has_value());

        ShownReport yo;
        CaptureNextReport(yo);
        QTest::mouseClick(MainForm->YoButton, Qt::LeftButton);
        QCOMPARE(yo.ReportLines,
                 (Lines{"Ошибочные слова с буквой «ё» на странице " + f + "index.htm", "- елку", "- Еще"}));
        QCOMPARE(yo.Caption, Utf8("Проверка слов с буквой «ё» в " + f));
        QCOMPARE(yo.SaveTitle, std::string("Сохранение отчёта о проверке буквы «ё»"));
        QCOMPARE(yo.FileName, std::filesystem::path(f).parent_path().filename().string() + "-yo.txt");
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainForm->YoButton));
        QCOMPARE(YoDataForm->DoubtfulWords().Count(), 145);
    }

    // The settings dialog: OK saves even without changes, Cancel keeps only
    // confirmed exclusions, a changed folder clears the page list.
    void settingsDialog() {
        Scan();
        // OK without changes and everything at its default: no file.
        WhenModal([](QDialog*) { return int(QDialog::Accepted); });
        MainForm->SettingsButtonClick();
        QVERIFY(!std::filesystem::exists(m_ini));
        QCOMPARE(MainForm->Pages().size(), size_t(4));

        // Cancel after confirming exclusions: those stay in memory, nothing is written.
        WhenModal([this](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            WhenModal([this](QDialog*) {
                ExclusionsForm->SetFolderText(m_site.Path("img/"));
                ExclusionsForm->AddButtonClick();
                return int(QDialog::Accepted);
            });
            form->ExclusionButtonClick();
            form->RecursiveCheckBox->setChecked(false);
            return int(QDialog::Rejected);
        });
        MainForm->SettingsButtonClick();
        QCOMPARE(AppSettings->ExclusionFolders, m_site.Path("img/"));
        QVERIFY(AppSettings->RecursiveScan);
        QVERIFY(!std::filesystem::exists(m_ini));

        // A folder with the same text changes the initial folder only.
        WhenModal([this](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            DialogHooks::SetNextFolder(m_site.Root());
            form->FolderSpeedButtonClick();
            form->Windows1251RadioButton->setChecked(true);
            form->NaturalOrderRadioButton->setChecked(true);
            form->Html5CheckBox->setChecked(true);
            return int(QDialog::Accepted);
        });
        MainForm->SettingsButtonClick();
        QVERIFY(AppSettings->Html5Reading);
        QCOMPARE(MainForm->Pages().size(), size_t(4));
        TSettings saved(m_ini);
        saved.Load();
        QCOMPARE(saved.InitialFolder, m_site.Root());
        QCOMPARE(saved.ExclusionFolders, m_site.Path("img/"));
        QCOMPARE(saved.YoEncoding, std::string(kYoEncodingWindows1251));
        QVERIFY(!saved.AlphaOrder);

        // Another folder: the main window switches to it with an empty list.
        test::TempSite other;
        WhenModal([&other](QDialog* dialog) {
            DialogHooks::SetNextFolder(other.Root());
            static_cast<TSettingsForm*>(dialog)->FolderSpeedButtonClick();
            return int(QDialog::Accepted);
        });
        MainForm->SettingsButtonClick();
        QCOMPARE(MainForm->FolderText(), other.Root());
        QVERIFY(MainForm->Pages().empty());
        QVERIFY(MainForm->ScanButton->isEnabled());
        QVERIFY(!MainForm->ValidButton->isEnabled());

        // The dialog shows what is in memory at each opening.
        bool windows1251 = false, utf8 = true, natural = false, unused_files = false, unused_anchors = true, html5 = false;
        AppSettings->Html5Reading = false;
        WhenModal([&](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            windows1251 = form->Windows1251RadioButton->isChecked();
            utf8 = form->UTF8RadioButton->isChecked();
            natural = form->NaturalOrderRadioButton->isChecked();
            unused_files = form->UnusedFilesCheckBox->isChecked();
            unused_anchors = form->UnusedAnchorsCheckBox->isChecked();
            html5 = form->Html5CheckBox->isChecked();
            return int(QDialog::Rejected);
        });
        MainForm->SettingsButtonClick();
        QVERIFY(windows1251 && !utf8 && natural && unused_files && !unused_anchors && !html5);
    }

    // The settings dialog on a screen too small for it at the desktop's font
    // (twice the density on 1280×1024): it fits, every caption is whole, the
    // buttons are inside; only the group captions are bold.
    void settingsDialogFitsTheScreen() {
        TSettingsForm& form = *SettingsForm;
        DesignLayout* layout = nullptr;
        for (QObject* child : form.children())
            if (auto* l = dynamic_cast<DesignLayout*>(child)) layout = l;
        QVERIFY(layout);
        const QSize area(640 - 16, 512 - 48);
        QVERIFY(form.width() > area.width() || form.height() > area.height());
        layout->FitInto(area, false);
        QVERIFY(form.width() <= area.width() && form.height() <= area.height());
        const QRect client = form.rect();
        for (QPushButton* button : {form.OKButton, form.CancelButton})
            QVERIFY(client.contains(QRect(button->mapTo(&form, QPoint(0, 0)), button->size())));
        for (QAbstractButton* box : form.findChildren<QAbstractButton*>()) {
            if (qobject_cast<QToolButton*>(box)) continue;
            QVERIFY2(box->sizeHint().width() <= box->width() + 1, qPrintable(box->objectName()));
            QVERIFY2(!box->font().bold() || box == form.OKButton, qPrintable(box->objectName()));
        }
        for (QGroupBox* group : form.findChildren<QGroupBox*>()) QVERIFY(group->font().bold());
        for (QLabel* label : form.findChildren<QLabel*>()) QVERIFY(!label->font().bold());
        // Back to the font of the desktop for the tests that follow.
        form.setFont(QFont());
        layout->Fit(false);
    }

    // A name typed in a file dialog is taken as typed, double quotes and "#"
    // included, where Qt's own dialog reads quotes as a list of names; the
    // dialogs keep no history in the user's configuration.
    void typedFileNames() {
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        QVERIFY(QDir(root).mkdir(QStringLiteral("папка \"x\" #")));
        std::ofstream(QStringToPath(root + QStringLiteral("\"есть\".txt"))) << "x";
        struct Case {
            bool Folder;
            QString Typed;
            std::optional<bool> Replace;  // the answer to "replace it?"
            QString Expected;             // empty: the dialog stays open
        };
        const QString sub = root + QStringLiteral("папка \"x\" #");
        const Case cases[] = {
            {false, QStringLiteral("отчёт \"x\" #.doc"), {}, root + QStringLiteral("отчёт \"x\" #.doc")},
            {false, QStringLiteral("a #1.doc"), {}, root + QStringLiteral("a #1.doc")},
            {false, sub + QStringLiteral("/\"b\""), {}, sub + QStringLiteral("/\"b\"")},
            {false, QStringLiteral("\"есть\".txt"), false, {}},
            {false, QStringLiteral("\"есть\".txt"), true, root + QStringLiteral("\"есть\".txt")},
            {false, QStringLiteral("нет \"такой\"/x.txt"), {}, {}},
            {true, QStringLiteral("папка \"x\" #"), {}, sub},
            {true, QStringLiteral("нет \"такой\""), {}, {}},
        };
        for (const Case& c : cases) {
            if (c.Replace) DialogHooks::SetNextAnswer(*c.Replace);
            bool stayed_open = false;
            QTimer typist;
            typist.setInterval(5);
            connect(&typist, &QTimer::timeout, this, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible()) return;
                typist.stop();
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                edit->setText(c.Typed);
                QTest::keyClick(edit, Qt::Key_Return);
                stayed_open = dialog->isVisible();
                if (stayed_open) dialog->reject();
            });
            typist.start();
            const std::string start = QStringToPath(root);
            const std::optional<std::string> chosen =
                c.Folder ? ChooseFolder(MainForm, QStringLiteral("Папка"), start)
                         : ChooseSaveFile(MainForm, QStringLiteral("Сохранение"), start + "report.txt",
                                          QStringLiteral("Текстовые файлы (*.txt)"));
            QCOMPARE(stayed_open, c.Expected.isEmpty());
            QCOMPARE(chosen, c.Expected.isEmpty() ? std::nullopt : std::optional(QStringToPath(c.Expected)));
        }
        QCOMPARE(DialogHooks::TakeMessages().size(), size_t(2));  // the two folders not found
        QVERIFY(!QFile::exists(m_config.filePath(QStringLiteral("QtProject.conf"))));
    }

    // A settings file the program could not read is written over only when
    // the user says so at OK; left alone, the new settings hold in memory.
    void unreadSettingsFile() {
        QCOMPARE(::mkfifo(m_ini.c_str(), 0644), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, AppSettings->Load());
        DialogHooks::TakeDialogCount();
        WhenModal([](QDialog* dialog) {
            static_cast<TSettingsForm*>(dialog)->EYoCheckBox->setChecked(true);
            return int(QDialog::Accepted);
        });
        DialogHooks::SetNextAnswer(false);
        MainForm->SettingsButtonClick();
        QCOMPARE(DialogHooks::TakeDialogCount(), 1);
        QVERIFY(std::filesystem::is_fifo(m_ini));
        QVERIFY(AppSettings->CheckEYoWords);

        WhenModal([](QDialog*) { return int(QDialog::Accepted); });
        DialogHooks::SetNextAnswer(true);
        MainForm->SettingsButtonClick();
        QCOMPARE(ReadBytes(m_ini), std::string("[CHECK]\r\nCheckEYoWords=1\r\n"));
        // The file is the program's now: the next OK asks nothing.
        WhenModal([](QDialog*) { return int(QDialog::Accepted); });
        MainForm->SettingsButtonClick();
        QCOMPARE(DialogHooks::TakeDialogCount(), 1);  // the question before writing over, and no other
        QVERIFY(DialogHooks::TakeMessages().empty());
    }

    // The exclusions dialog's Add and Delete rules and its order.
    void exclusionsDialog() {
        TExclusionsForm& form = *ExclusionsForm;
        form.LoadFolders("/site/Images/,/site/b/,/site/Архив/,/site/a/");
        form.SetFolderText("");
        form.FormShow();
        QCOMPARE(form.Folders(), (Lines{"/site/a/", "/site/b/", "/site/Images/", "/site/Архив/"}));
        QVERIFY(!form.AddButton->isEnabled());
        QVERIFY(!form.DeleteButton->isEnabled());

        form.SetFolderText("/site/images/");  // differs in Latin case only
        QVERIFY(!form.AddButton->isEnabled());
        form.SetFolderText("/site/архив/");  // differs in Cyrillic case
        QVERIFY(form.AddButton->isEnabled());
        QTest::mouseClick(form.AddButton, Qt::LeftButton);
        QVERIFY(!form.AddButton->isEnabled());
        QCOMPARE(form.FolderText(), std::string("/site/архив/"));
        QCOMPARE(form.Folders().size(), size_t(5));

        // Three entries, two of them adjacent, deleted at once; the field's folder among them.
        QCOMPARE(form.Folders(), (Lines{"/site/a/", "/site/b/", "/site/Images/", "/site/Архив/", "/site/архив/"}));
        for (int row : {0, 1, 4}) form.FoldersListBox->item(row)->setSelected(true);
        QVERIFY(form.DeleteButton->isEnabled());
        QTest::mouseClick(form.DeleteButton, Qt::LeftButton);
        QCOMPARE(form.Folders(), (Lines{"/site/Images/", "/site/Архив/"}));
        QVERIFY(!form.DeleteButton->isEnabled());
        QVERIFY(form.AddButton->isEnabled());
        QCOMPARE(form.FoldersCommaText(), std::string("/site/Images/,/site/Архив/"));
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
            {"/r/report", "/r/report.txt"}, {"/r/report.doc", "/r/report.txt"}, {"/r/my.report", "/r/my.txt"},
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
        QCOMPARE(report.Lines(), (Lines{"Ссылки на ресурсы", "строка"}));
    }

    // A failure inside a handler is shown, and the window stays usable.
    void failureInHandler() {
        Scan();
        // The settings file cannot be written where it is meant to go.
        AppSettings->IniFileName = "/proc/linkmeter-no-such/linkmeter.ini";
        AppSettings->CheckEYoWords = true;  // something to write
        WhenModal([](QDialog*) { return int(QDialog::Accepted); });
        QTest::mouseClick(MainForm->SettingsButton, Qt::LeftButton);
        const std::vector<ShownMessage> messages = DialogHooks::TakeMessages();
        QCOMPARE(messages.size(), size_t(1));
        QVERIFY(messages[0].IsError);
        QCOMPARE(MainForm->Pages().size(), size_t(4));
        QVERIFY(MainForm->ScanButton->isEnabled() && MainForm->ValidButton->isEnabled());
        AppSettings->IniFileName = m_ini;
    }

    // The About box: its text and its computed geometry.
    void aboutBox() {
        TVersionInfo info;
        const VersionString strings[] = {{"FILEDESCRIPTION", "Описание"}, {"LegalTrademarks", "Ссылкомер"},
                                         {"LegalCopyright", "очень длинное имя правообладателя, шире всех строк"}};
        ReadVersionInfo(info, strings);
        QCOMPARE(info.FileVersion, std::string("1.0.0.0"));
        QCOMPARE(AboutText(info), QStringLiteral("Описание\nВерсия 1.0.0.0\n\n© 2026 Ссылкомер (очень длинное имя "
                                                 "правообладателя, шире всех строк)"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadVersionInfo(info, std::span<const VersionString>{}));
        TVersionInfo no_description;
        ReadVersionInfo(no_description, std::span(strings).subspan(1));
        QCOMPARE(AboutText(no_description).split(QLatin1Char('\n')).size(), 4);

        ReadVersionInfo(info);
        const QString text = AboutText(info);
        QVERIFY(text.startsWith(QStringLiteral("Ссылкомер")));
        QRect geometry, button, label;
        WhenModal([&](QDialog* dialog) {
            geometry = QRect(QPoint(), dialog->size());
            button = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->geometry();
            label = dialog->findChild<QLabel*>(QStringLiteral("AboutText"))->geometry();
            return int(QDialog::Accepted);
        });
        MainForm->MainWindowProc(TMainForm::kAboutCommand);
        const QFontMetrics metrics(MainForm->font());
        QCOMPARE(label.topLeft(), QPoint(64, 16));
        QCOMPARE(geometry.width(), 64 + MultiLineTextWidth(metrics, text) + 16);
        QCOMPARE(geometry.height(), 16 + 4 * metrics.lineSpacing() + 16 + 25 + 16);
        QCOMPARE(button, QRect(geometry.width() - 16 - 75, 16 + 4 * metrics.lineSpacing() + 16, 75, 25));
        QCOMPARE(MultiLineTextHeight(metrics, QStringLiteral("\nодна")), 2 * metrics.lineSpacing());
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    GuiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "gui_test.moc"
