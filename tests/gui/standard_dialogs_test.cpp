// The standard dialogs behind the dialogs seam: Qt's message boxes and file
// dialogs as the program runs them.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

#include "forms/globals.h"
#include "forms/main_form.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/text_conversion.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

class StandardDialogsTest : public WindowTest {
    Q_OBJECT

private slots:
    // Qt's own buttons are Russian whatever the locale of the system (the
    // tests run under LANG=C as well).
    void qtSpeaksRussian() {
        InstallQtRussian();
        QMessageBox box(QMessageBox::Question, QStringLiteral("Ссылкомер"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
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
        QVERIFY(!QFile::exists(ConfigPath(QStringLiteral("QtProject.conf"))));
    }
};

LM_WINDOW_TEST_MAIN(StandardDialogsTest)
#include "standard_dialogs_test.moc"
