// The exclusions dialog: its Add and Delete rules and its order.

#include <QListWidget>
#include <QPushButton>

#include "forms/exclusions_form.h"
#include "forms/globals.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

class ExclusionsDialogTest : public WindowTest {
    Q_OBJECT

private slots:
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
};

LM_WINDOW_TEST_MAIN(ExclusionsDialogTest)
#include "exclusions_dialog_test.moc"
