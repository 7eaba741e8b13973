// The ё word lists and the ё check that reads them.

#include <QPushButton>

#include <filesystem>

#include "forms/globals.h"
#include "forms/main_form.h"
#include "forms/yo_data_form.h"
#include "ui/text_conversion.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

class YoDataFormTest : public WindowTest {
    Q_OBJECT

private slots:
    // "&Ё" with the built-in word lists: the report lines, caption and save proposals.
    void yoReport() {
        Scan();
        const std::string f = Site().Root();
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
};

LM_WINDOW_TEST_MAIN(YoDataFormTest)
#include "yo_data_form_test.moc"
