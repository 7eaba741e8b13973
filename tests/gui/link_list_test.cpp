// A page's link list, opened from the page list's pop-up menu.

#include <QTableView>

#include "forms/globals.h"
#include "forms/main_form.h"
#include "ui/text_conversion.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

class LinkListTest : public WindowTest {
    Q_OBJECT

private slots:
    // "&Показать ссылки": the report lines, caption and save proposals, and
    // the links read for that page only.
    void linkList() {
        Scan();
        const std::string f = Site().Root();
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
    }
};

LM_WINDOW_TEST_MAIN(LinkListTest)
#include "link_list_test.moc"
