// The main window: its enabling rules, geometry, folder chooser, scan, page list
// (columns, keyboard, pop-up), the long operations and their stop, and the
// integrity check from its button.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>

#include "checks/external_links.h"
#include "checks/page_sizes.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "settings/settings.h"
#include "ui/dialogs.h"
#include "ui/text_conversion.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

class MainWindowTest : public WindowTest {
    Q_OBJECT

    // While `guard` runs, every modal dialog is accepted the moment it shows, and `shown` says one did.
    void AcceptDialogs(QTimer& guard, bool& shown) {
        guard.setInterval(5);
        connect(&guard, &QTimer::timeout, this, [&shown] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = true;
                dialog->accept();
            }
        });
        guard.start();
    }

private slots:
    // The enabling rules: after show without and with an initial folder,
    // during an operation, after EnableControls.
    void stateTable() {
        QCOMPARE(AppSettings->IniFileName, Ini());
        QVERIFY(QTest::qWaitForWindowExposed(MainForm));
        QCOMPARE(MainForm->FolderText(), std::string());
        QVERIFY(!MainForm->ScanButton->isEnabled());
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainForm->FolderEdit));
        for (QWidget* w : {static_cast<QWidget*>(MainForm->ValidButton), static_cast<QWidget*>(MainForm->CalcButton),
                           static_cast<QWidget*>(MainForm->YoButton)})
            QVERIFY(!w->isEnabled());
        QVERIFY(!MainForm->ColumnClicksAllowed());
        QVERIFY(!MainForm->PopupMenuAttached());
        QVERIFY(MainForm->SettingsButton->isEnabled());

        // A second window shown with a saved initial folder.
        TSettings saved(Ini());
        saved.InitialFolder = Site().Root();
        saved.Save();
        {
            TMainForm second(Ini());
            second.show();
            QVERIFY(QTest::qWaitForWindowExposed(&second));
            second.activateWindow();
            QCOMPARE(second.FolderText(), Site().Root());
            QVERIFY(second.ScanButton->isEnabled());
            QCOMPARE(second.focusWidget(), static_cast<QWidget*>(second.ScanButton));
        }
        AppSettings = &MainForm->Settings();  // the second window held the global while it lived
        MainForm->activateWindow();

        MainForm->EnableControls(false);
        for (QWidget* w : {static_cast<QWidget*>(MainForm->FolderLabel), static_cast<QWidget*>(MainForm->FolderEdit),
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
    // below its design size.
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

        std::string without_slash = Site().Root();
        without_slash.pop_back();
        DialogHooks::SetNextFolder(without_slash);
        MainForm->FolderSpeedButtonClick();
        QCOMPARE(MainForm->FolderText(), Site().Root());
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
            QTest::keyClick(MainForm->FolderEdit, Qt::Key(key.Code), key.Modifiers);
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
        QCOMPARE(MainForm->focusWidget(), static_cast<QWidget*>(MainForm->FolderEdit));

        Scan();
        QCOMPARE(Captions(*MainForm), (Lines{"1.htm", "index.htm", "page.htm", "яблоко.htm"}));
        QCOMPARE(MainForm->AllFiles().size(), size_t(6));
        for (const std::string& file : MainForm->AllFiles()) QVERIFY(file.rfind(Site().Root(), 0) == 0);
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
        QVERIFY(MainForm->Pages()[1].Size > MainForm->Pages()[2].Size);
        click(1);
        QCOMPARE(MainForm->PageSortColumn, 1);
        QCOMPARE(MainForm->PageSortOrder, 1);
        QCOMPARE(MainForm->Pages()[0].Caption, std::string("index.htm"));
        QCOMPARE(MainForm->Pages()[1].Caption, std::string("page.htm"));
        QVERIFY(MainForm->Pages()[2].Size == kSizeNotMeasured && MainForm->Pages()[3].Size == kSizeNotMeasured);
        click(1);
        QCOMPARE(MainForm->PageSortOrder, 0);
        QVERIFY(MainForm->Pages()[0].Size == kSizeNotMeasured && MainForm->Pages()[1].Size == kSizeNotMeasured);
        QCOMPARE(MainForm->Pages()[2].Caption, std::string("page.htm"));
        QCOMPARE(MainForm->Pages()[3].Caption, std::string("index.htm"));

        // Captions equal but for letter case compare equal.
        PageEntry upper{"INDEX.HTM", kSizeNotMeasured, {}}, lower{"index.htm", kSizeNotMeasured, {}};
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
        MainForm->OpenFolder(Site().Root());
        QCOMPARE(MainForm->FolderText(), Site().Root());
        QCOMPARE(MainForm->Pages().size(), size_t(4));
        QVERIFY(MainForm->ValidButton->isEnabled());
        QCOMPARE(AppSettings->InitialFolder, std::string("/elsewhere/"));
        QVERIFY(!std::filesystem::exists(Ini()));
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
        const std::string& f = Site().Root();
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
        AcceptDialogs(guard, dialog_shown);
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

    // External links: the bar and the title count addresses during the
    // network phase, the report has their section and their count; Esc
    // (the window is minimized: CancelOperation, as Esc calls it) during the
    // phase stops the check.
    void externalLinksPhase() {
        TempSite site;
        site.Write("index.htm",
                   "<a href=\"https://example.org/a#top\">a</a>\n<a href=\"https://example.org/a\">b</a>\n");
        AppSettings->CheckExternalLinks = true;
        AppSettings->ShowUnusedFiles = false;
        MainForm->OpenFolder(site.Root());
        QStringList titles;
        int bar_maximum = 0;
        bool stop = false, stopped = false;
        MainForm->ExternalLinksChecker = [&](const std::vector<std::string>& urls, const ExternalLinkOptions&,
                                             const ExternalProgress& progress) {
            titles << MainForm->windowTitle();
            std::vector<ExternalResult> results(urls.size());
            if (!progress(0, urls.size())) return results;
            titles << MainForm->windowTitle();
            bar_maximum = MainForm->ProgressBar->maximum();
            if (stop) {
                QTimer::singleShot(0, MainForm, [] { MainForm->CancelOperation(); });
                QElapsedTimer waited;
                waited.start();
                while (!stopped && waited.elapsed() < 5000) stopped = !progress(0, urls.size());
                return results;
            }
            results[0].Outcome = ExternalOutcome::Broken;
            results[0].Status = 404;
            progress(1, urls.size());
            return results;
        };
        ShownReport shown;
        CaptureNextReport(shown);
        MainForm->ValidButton->click();
        QCOMPARE(titles, (QStringList{"Проверка (50%)", "Внешние ссылки: 0 из 1"}));
        QCOMPARE(bar_maximum, 1);
        QCOMPARE(shown.ReportLines, (Lines{"Недоступные внешние ссылки страницы " + site.Root() + "index.htm",
                                           "- https://example.org/a (404)", "- https://example.org/a#top (404)", "",
                                           "Внешние ссылки: проверено 1, недоступно 1, не проверено 0."}));

        stop = true;
        bool dialog_shown = false;
        QTimer guard;
        AcceptDialogs(guard, dialog_shown);
        DialogHooks::TakeModalWindows();
        MainForm->ValidButton->click();
        QVERIFY(stopped);
        // A stop in the network phase still shows the report of the site
        // itself, the address not asked listed as not checked.
        QCOMPARE(DialogHooks::TakeModalWindows(), QStringList{QStringLiteral("ReportForm")});
        QCOMPARE(MainForm->StatusBar->currentMessage(), QStringLiteral("Операция прервана"));
        QCOMPARE(MainForm->ProgressBar->value(), 0);
        QCOMPARE(MainForm->windowTitle(), QStringLiteral("Проверка веб-страниц"));
    }

    // "Подс&читать": the size column and the message with the locale's separator.
    void sizesAndMessage() {
        Scan();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QTest::mouseClick(MainForm->CalcButton, Qt::LeftButton);
        QLocale::setDefault(QLocale::c());
        const auto size = [](const std::string& path) { return std::int64_t(std::filesystem::file_size(path)); };
        const std::string f = Site().Root();
        QCOMPARE(MainForm->Pages()[0].Size, size(f + "1.htm"));
        QCOMPARE(MainForm->Pages()[1].Size, size(f + "index.htm") + 1024);
        QCOMPARE(MainForm->Pages()[2].Size, size(f + "page.htm") + 1024);
        // The column shows the bytes as digits alone.
        QCOMPARE(MainForm->PagesListView->model()->index(1, 1).data().toString(),
                 QString::fromStdString(std::to_string(size(f + "index.htm") + 1024)));
        const std::vector<ShownMessage> messages = DialogHooks::TakeMessages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].Caption, QStringLiteral("Подсчёт закончен"));
        SizeSummary summary;
        for (const PageEntry& p : MainForm->Pages()) {
            const long long s = p.Size;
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
    // selected the pop-up commands do nothing, and no report window opens.
    void popupSizeOnePage() {
        Scan();
        // A report window opened by mistake returns at once instead of waiting for a click.
        DialogHooks::SetNextModalResult(QDialog::Accepted);
        MainForm->PagesListView->clearSelection();
        MainForm->CalcPopupItemClick();
        MainForm->LinksPopupItemClick();
        QCOMPARE(DialogHooks::TakeModalWindows(), QStringList());
        for (const PageEntry& p : MainForm->Pages()) QVERIFY(p.Size == kSizeNotMeasured);
        MainForm->SelectPage(2);
        MainForm->CalcPopupItemClick();
        for (size_t i = 0; i < MainForm->Pages().size(); ++i)
            QCOMPARE(MainForm->Pages()[i].Size == kSizeNotMeasured, i != 2);
        // A page not measured shows an empty cell, not a sentinel.
        QCOMPARE(MainForm->PagesListView->model()->index(0, 1).data().toString(), QString());
        MainForm->LinksPopupItemClick();
        QCOMPARE(DialogHooks::TakeModalWindows(), QStringList{QStringLiteral("ReportForm")});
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
    }

    // A bad site address in the settings file is said at start, and again by
    // each check that would use it, which then does not start; the «ё» check
    // does not use it and runs.
    void badSiteAddressInSettings() {
        DestroyForms();
        {
            std::ofstream ini(Ini(), std::ios::binary);
            ini << "[SCAN]\r\nSiteUrl=ftp://example.org/docs/\r\n";
        }
        CreateForms(Ini());
        MainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(MainForm));
        std::vector<ShownMessage> at_start;
        QTRY_VERIFY([&at_start] {
            for (ShownMessage& message : DialogHooks::TakeMessages()) at_start.push_back(std::move(message));
            return !at_start.empty();
        }());
        QCOMPARE(at_start.size(), size_t(1));
        QVERIFY2(at_start[0].IsError && at_start[0].Text.contains(QStringLiteral("«ftp://example.org/docs/»")),
                 qPrintable(at_start[0].Text));
        Scan();
        DialogHooks::TakeMessages();
        DialogHooks::TakeModalWindows();
        for (const auto& run : std::vector<std::function<void()>>{[] { MainForm->ValidButton->click(); },
                                                                  [] { MainForm->CalcButton->click(); },
                                                                  [] {
                                                                      MainForm->SelectPage(0);
                                                                      MainForm->CalcPopupItemClick();
                                                                  }}) {
            run();
            const std::vector<ShownMessage> messages = DialogHooks::TakeMessages();
            QCOMPARE(messages.size(), size_t(1));
            QVERIFY(messages[0].IsError);
            QVERIFY2(messages[0].Text.contains(QStringLiteral("«ftp://example.org/docs/»")),
                     qPrintable(messages[0].Text));
            QVERIFY(DialogHooks::TakeModalWindows().isEmpty());
        }
        for (const PageEntry& page : MainForm->Pages()) QVERIFY(page.Size == kSizeNotMeasured);
        ShownReport shown;
        CaptureNextReport(shown);
        MainForm->YoButton->click();
        QCOMPARE(DialogHooks::TakeModalWindows(), QStringList{QStringLiteral("ReportForm")});
    }

    // An «ё» check that finds nothing says so in the status bar and opens no window.
    void yoCheckFindsNothing() {
        TempSite site;
        site.Write("index.htm", "<p>ёлка и всё</p>\n");
        MainForm->OpenFolder(site.Root());
        DialogHooks::TakeModalWindows();
        MainForm->YoButton->click();
        QVERIFY(DialogHooks::TakeModalWindows().isEmpty());
        QCOMPARE(MainForm->StatusBar->currentMessage(), QStringLiteral("Проверка буквы «ё»: ничего не найдено"));
    }

    // The integrity check minimizes the window; restored meanwhile, the
    // window takes Esc, which the check's progress hears at its next step.
    void escAfterRestoringDuringCheck() {
        MainForm->show();
        MainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
        TempSite site;
        site.Write("index.htm", "<a href=\"https://example.org/a\">a</a>\n");
        AppSettings->CheckExternalLinks = true;
        MainForm->OpenFolder(site.Root());
        bool was_minimized = false, stopped = false, dialog_shown = false;
        QStringList titles;
        QTimer guard;  // a report the stopped check gives back is closed at once
        AcceptDialogs(guard, dialog_shown);
        MainForm->ExternalLinksChecker = [&](const std::vector<std::string>& urls, const ExternalLinkOptions&,
                                             const ExternalProgress& progress) {
            was_minimized = MainForm->windowState() & Qt::WindowMinimized;
            MainForm->setWindowState(MainForm->windowState() & ~Qt::WindowMinimized);
            MainForm->activateWindow();
            QTest::keyClick(MainForm, Qt::Key_Escape);
            // The title keeps counting while the stop is heard.
            for (size_t done = 0; done < 50 && !stopped; ++done) {
                stopped = !progress(0, urls.size());
                titles << MainForm->windowTitle();
            }
            return std::vector<ExternalResult>(urls.size());
        };
        MainForm->ValidButton->click();
        QVERIFY(was_minimized);
        QVERIFY(stopped);
        QVERIFY(!titles.isEmpty() && titles.first() == QStringLiteral("Внешние ссылки: 0 из 1"));
        QCOMPARE(MainForm->StatusBar->currentMessage(), QStringLiteral("Операция прервана"));
        QVERIFY(!(MainForm->windowState() & Qt::WindowMinimized));
        QVERIFY(!MainForm->OperationRunning());
    }
};

LM_WINDOW_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
