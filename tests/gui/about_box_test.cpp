// The About box.

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <span>
#include <stdexcept>

#include "forms/about.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "ui/version_info.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

class AboutBoxTest : public WindowTest {
    Q_OBJECT

private slots:
    // The About box: its text and its computed geometry.
    void aboutBox() {
        TVersionInfo info;
        // The box names the product's version, the one --version prints, not the file's four parts.
        const VersionString strings[] = {{"FILEDESCRIPTION", "Описание"},
                                         {"ProductVersion", "2.3.4"},
                                         {"FileVersion", "2.3.4.0"},
                                         {"LegalTrademarks", "Ссылкомер"},
                                         {"LegalCopyright", "очень длинное имя правообладателя, шире всех строк"}};
        // ReadVersionInfo fills info from name and value pairs. AboutText prints the
        // ProductVersion, not the four-part FileVersion.
        ReadVersionInfo(info, strings);
        QCOMPARE(AboutText(info), QStringLiteral("Описание\nВерсия 2.3.4\n\n© 2026 Ссылкомер (очень длинное имя "
                                                 "правообладателя, шире всех строк)"));
        // An empty list of pairs throws std::runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReadVersionInfo(info, std::span<const VersionString>{}));
        TVersionInfo no_description;
        ReadVersionInfo(no_description, std::span(strings).subspan(1));
        // Without FILEDESCRIPTION, subspan(1) drops the first pair, and the text still has four
        // lines.
        QCOMPARE(AboutText(no_description).split(QLatin1Char('\n')).size(), 4);

        // With no list given, the program's own version data is read.
        ReadVersionInfo(info);
        const QString text = AboutText(info);
        QVERIFY(text.startsWith(QStringLiteral("Ссылкомер")));
        QVERIFY2(text.contains(QStringLiteral("\nВерсия " LINKMETER_VERSION "\n")), qPrintable(text));
        QRect geometry, button, label;
        // The callback runs while the dialog is shown, records its geometry, and returns Accepted
        // to close it.
        WhenModal([&](QDialog* dialog) {
            geometry = QRect(QPoint(), dialog->size());
            button = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->geometry();
            label = dialog->findChild<QLabel*>(QStringLiteral("AboutText"))->geometry();
            return int(QDialog::Accepted);
        });
        MainForm->MainWindowProc(TMainForm::kAboutCommand);
        const QFontMetrics metrics(MainForm->font());
        QCOMPARE(label.topLeft(), QPoint(64, 16));
        // Width: a 64-pixel left margin, the widest line of the text and a 16-pixel right margin.
        QCOMPARE(geometry.width(), 64 + MultiLineTextWidth(metrics, text) + 16);
        // Height: a 16-pixel top margin, four text lines, a 16-pixel gap, the 25-pixel button and
        // a 16-pixel bottom margin.
        QCOMPARE(geometry.height(), 16 + 4 * metrics.lineSpacing() + 16 + 25 + 16);
        // The 75 × 25 OK button sits at the right margin, right under the text.
        QCOMPARE(button, QRect(geometry.width() - 16 - 75, 16 + 4 * metrics.lineSpacing() + 16, 75, 25));
        // A leading empty line still counts as a line.
        QCOMPARE(MultiLineTextHeight(metrics, QStringLiteral("\nодна")), 2 * metrics.lineSpacing());
    }
};

LM_WINDOW_TEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
