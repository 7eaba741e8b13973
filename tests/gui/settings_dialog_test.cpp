// The settings dialog: what it shows and stores, its fit on a small screen, and
// a settings file the program could not read.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QToolButton>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "forms/exclusions_form.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "forms/settings_form.h"
#include "settings/settings.h"
#include "ui/design_layout.h"
#include "ui/dialogs.h"
#include "ui/site_url_problem.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

class SettingsDialogTest : public WindowTest {
    Q_OBJECT

private slots:
    // The settings dialog: OK saves even without changes, Cancel keeps only
    // confirmed exclusions, a changed folder clears the page list.
    void settingsDialog() {
        Scan();
        // OK without changes and everything at its default: no file.
        WhenModal([](QDialog*) { return int(QDialog::Accepted); });
        MainForm->SettingsButtonClick();
        QVERIFY(!std::filesystem::exists(Ini()));
        QCOMPARE(MainForm->Pages().size(), size_t(4));

        // Cancel after confirming exclusions: those stay in memory, nothing is written.
        WhenModal([this](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            WhenModal([this](QDialog*) {
                ExclusionsForm->SetFolderText(Site().Path("img/"));
                ExclusionsForm->AddButtonClick();
                return int(QDialog::Accepted);
            });
            form->ExclusionButtonClick();
            form->RecursiveCheckBox->setChecked(false);
            return int(QDialog::Rejected);
        });
        MainForm->SettingsButtonClick();
        QCOMPARE(AppSettings->ExclusionFolders, Site().Path("img/"));
        QVERIFY(AppSettings->RecursiveScan);
        QVERIFY(!std::filesystem::exists(Ini()));

        // A folder with the same text changes the initial folder only.
        int shown_limit = 0;
        bool fragments_at_first = true, fragments_then = false;
        WhenModal([this, &shown_limit, &fragments_at_first, &fragments_then](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            DialogHooks::SetNextFolder(Site().Root());
            form->FolderSpeedButtonClick();
            form->Windows1251RadioButton->setChecked(true);
            form->NaturalOrderRadioButton->setChecked(true);
            form->Html5CheckBox->setChecked(true);
            // The anchors on other sites are asked for only with the external links.
            fragments_at_first = form->ExternalFragmentsCheckBox->isEnabled();
            form->ExternalLinksCheckBox->setChecked(true);
            fragments_then = form->ExternalFragmentsCheckBox->isEnabled();
            form->ExternalFragmentsCheckBox->setChecked(true);
            shown_limit = form->MaxPageSizeSpinBox->value();
            form->MaxPageSizeSpinBox->setValue(3);
            return int(QDialog::Accepted);
        });
        MainForm->SettingsButtonClick();
        QCOMPARE(shown_limit, kDefaultMaxPageSizeMB);
        QCOMPARE(AppSettings->MaxPageSizeMB, 3);
        QVERIFY(AppSettings->Html5Reading);
        QVERIFY(AppSettings->CheckExternalLinks);
        QVERIFY(!fragments_at_first && fragments_then && AppSettings->CheckExternalFragments);
        QCOMPARE(MainForm->Pages().size(), size_t(4));
        TSettings saved(Ini());
        saved.Load();
        QCOMPARE(saved.InitialFolder, Site().Root());
        QCOMPARE(saved.ExclusionFolders, Site().Path("img/"));
        QCOMPARE(saved.YoEncoding, std::string(kYoEncodingWindows1251));
        QVERIFY(!saved.AlphaOrder);
        QVERIFY(saved.CheckExternalLinks);
        QCOMPARE(saved.MaxPageSizeMB, 3);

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

    // Fill then Apply gives back every setting the dialog shows, each set
    // either way; the exclusion folders are kept by their own dialog.
    void fillThenApply() {
        TSettings defaults(Ini()), flipped(Ini());
        flipped.InitialFolder = Site().Root();
        flipped.RecursiveScan = !defaults.RecursiveScan;
        flipped.Html5Reading = !defaults.Html5Reading;
        flipped.SiteUrl = "https://example.org/docs/";
        flipped.Hosting = "netlify";
        flipped.MaxPageSizeMB = 100000;  // far above the default: no range of the control may clip it
        flipped.ShowUnusedFiles = !defaults.ShowUnusedFiles;
        flipped.ShowUnusedAnchors = !defaults.ShowUnusedAnchors;
        flipped.CheckEYoWords = !defaults.CheckEYoWords;
        flipped.CheckExternalLinks = !defaults.CheckExternalLinks;
        flipped.CheckExternalFragments = !defaults.CheckExternalFragments;
        flipped.SuggestFixes = !defaults.SuggestFixes;
        flipped.SourceFolders = "/src/docs,\"/src/my layouts\"";
        flipped.AlphaOrder = !defaults.AlphaOrder;
        flipped.YoEncoding = kYoEncodingWindows1251;
        flipped.ExclusionFolders = "/elsewhere/";
        for (const auto& [shown, start] : {std::pair{&flipped, &defaults}, std::pair{&defaults, &flipped}}) {
            SettingsForm->Fill(*shown);
            // Applied over the other settings, so that every field has to change.
            TSettings applied = *start;
            SettingsForm->Apply(applied);
            applied.ExclusionFolders = shown->ExclusionFolders;
            QCOMPARE(SettingsFieldLines(applied), SettingsFieldLines(*shown));
        }
    }

    // The source folders: typed as comma text (a stray comma adds no
    // folder), added by the folder chooser from the button or F4 in the
    // field, which comes after the page size limit in the tab order; «ОК»
    // saves them, and they stay as written when left alone.
    void sourceFoldersField() {
        test::TempSite sources;
        bool after_limit = false;
        WhenModal([&](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            form->MaxPageSizeSpinBox->setFocus();
            QTest::keyClick(form->MaxPageSizeSpinBox, Qt::Key_Tab);
            after_limit = form->focusWidget() == form->SourceFoldersEdit;
            form->SourceFoldersEdit->setText(QStringLiteral(" docs, ,content,"));
            DialogHooks::SetNextFolder(sources.Path("my layouts"));
            form->SourceFoldersSpeedButton->click();
            DialogHooks::SetNextFolder(sources.Path("data"));
            QTest::keyClick(form->SourceFoldersEdit, Qt::Key_F4);
            form->OKButtonClick();
            return form->result();
        });
        MainForm->SettingsButtonClick();
        QVERIFY(after_limit);
        const std::string expected = "docs,content,\"" + sources.Path("my layouts") + "\"," + sources.Path("data");
        QCOMPARE(AppSettings->SourceFolders, expected);
        TSettings saved(Ini());
        saved.Load();
        QCOMPARE(saved.SourceFolders, expected);

        AppSettings->SourceFolders = "a,,\"b c\"";  // as a settings file may hold it
        WhenModal([](QDialog* dialog) {
            static_cast<TSettingsForm*>(dialog)->OKButtonClick();
            return dialog->result();
        });
        MainForm->SettingsButtonClick();
        QCOMPARE(AppSettings->SourceFolders, std::string("a,,\"b c\""));
    }

    // The site's address is refused at «ОК» unless it is an http: or https:
    // address with a host; a good one is tidied and saved with the host, and
    // the dialog shows both when it opens again.
    void settingsDialogSiteAddress() {
        bool stayed_open = false;
        WhenModal([&stayed_open](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            form->SiteUrlEdit->setText(QStringLiteral("example.org/docs"));
            form->OKButtonClick();
            stayed_open = form->isVisible() && form->result() != QDialog::Accepted;
            form->SiteUrlEdit->setText(QStringLiteral("HTTPS://Example.org/docs"));
            form->HostingComboBox->setCurrentIndex(form->HostingComboBox->findText(QStringLiteral("GitHub Pages")));
            form->OKButtonClick();
            return form->result();
        });
        MainForm->SettingsButtonClick();
        QVERIFY(stayed_open);
        const std::vector<ShownMessage> messages = DialogHooks::TakeMessages();
        QCOMPARE(messages.size(), size_t(1));
        QVERIFY(messages[0].IsError);
        TSettings saved(Ini());
        saved.Load();
        QCOMPARE(saved.SiteUrl, std::string("https://example.org/docs/"));
        QCOMPARE(saved.Hosting, std::string("github-pages"));

        QString url, hosting;
        WhenModal([&](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            url = form->SiteUrlEdit->text();
            hosting = form->HostingComboBox->currentText();
            return int(QDialog::Rejected);
        });
        MainForm->SettingsButtonClick();
        QCOMPARE(url, QStringLiteral("https://example.org/docs/"));
        QCOMPARE(hosting, QStringLiteral("GitHub Pages"));
    }

    // The window words every problem of a site address itself, each in words
    // of its own, inside the sentence that names the address; so does it a
    // hosting profile it does not know.
    void siteSettingsProblemWords() {
        QSet<QString> seen;
        for (int p = int(lm::SiteUrlProblem::Scheme); p <= int(lm::SiteUrlProblem::BadPath); ++p) {
            const QString words = SiteUrlProblemWords(lm::SiteUrlProblem(p));
            QVERIFY2(!words.isEmpty(), qPrintable(QString::number(p)));
            seen.insert(words);
        }
        QCOMPARE(seen.size(), int(lm::SiteUrlProblem::BadPath));
        QVERIFY(SiteUrlProblemWords(lm::SiteUrlProblem::None).isEmpty());
        QCOMPARE(ui::SiteUrlProblem("https://example.org:0/"),
                 QStringLiteral(
                     "Адрес сайта «https://example.org:0/» не подходит: порт должен быть числом от 1 до 65535."));
        QVERIFY(ui::SiteUrlProblem("https://example.org/").isEmpty());
        QCOMPARE(HostingProblem("bogus"),
                 QStringLiteral("Неизвестное место публикации сайта «bogus» (Hosting): возможны files, server, "
                                "github-pages и netlify."));
        QVERIFY(HostingProblem("GitHub-Pages").isEmpty());
    }

    // «ОК» without an edit keeps every byte of the address (no UTF-8, longer
    // than a line edit holds); an unknown hosting profile is refused at «ОК»
    // and before a check, each time with a message that names it.
    void settingsKeptAsTyped() {
        const std::string long_url = "https://example.org/" + std::string(40000, 'a') + "/";
        for (const std::string& url : {std::string("https://example.org/caf\xe9/"), long_url}) {
            AppSettings->SiteUrl = url;
            WhenModal([](QDialog* dialog) {
                static_cast<TSettingsForm*>(dialog)->OKButtonClick();
                return dialog->result();
            });
            MainForm->SettingsButtonClick();
            QVERIFY(AppSettings->SiteUrl == url);
            TSettings saved(Ini());
            saved.Load();
            QVERIFY(saved.SiteUrl == url);
        }
        QVERIFY(DialogHooks::TakeMessages().empty());

        AppSettings->SiteUrl.clear();
        AppSettings->Hosting = "bogus";
        WhenModal([](QDialog* dialog) {
            auto* form = static_cast<TSettingsForm*>(dialog);
            form->OKButtonClick();
            return dialog->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        MainForm->SettingsButtonClick();
        QCOMPARE(AppSettings->Hosting, std::string("bogus"));
        Scan();
        MainForm->ValidButtonClick();
        const std::vector<ShownMessage> messages = DialogHooks::TakeMessages();
        QCOMPARE(messages.size(), size_t(2));
        for (const ShownMessage& message : messages) {
            QVERIFY(message.IsError);
            QVERIFY(message.Text.contains(QStringLiteral("«bogus»")));
        }
        AppSettings->Hosting = "files";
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
        QVERIFY2(form.width() <= area.width() && form.height() <= area.height(),
                 qPrintable(QStringLiteral("%1x%2 at %3").arg(form.width()).arg(form.height()).arg(layout->Scale())));
        // The group boxes place their controls once they are shown.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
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
    }

    // A settings file the program could not read is written over only when
    // the user says so at OK; left alone, the new settings hold in memory.
    void unreadSettingsFile() {
        QCOMPARE(::mkfifo(Ini().c_str(), 0644), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, AppSettings->Load());
        DialogHooks::TakeDialogCount();
        WhenModal([](QDialog* dialog) {
            static_cast<TSettingsForm*>(dialog)->EYoCheckBox->setChecked(true);
            return int(QDialog::Accepted);
        });
        DialogHooks::SetNextAnswer(false);
        MainForm->SettingsButtonClick();
        QCOMPARE(DialogHooks::TakeDialogCount(), 1);
        QVERIFY(std::filesystem::is_fifo(Ini()));
        QVERIFY(AppSettings->CheckEYoWords);

        WhenModal([](QDialog*) { return int(QDialog::Accepted); });
        DialogHooks::SetNextAnswer(true);
        MainForm->SettingsButtonClick();
        QCOMPARE(ReadBytes(Ini()), std::string("[CHECK]\r\nCheckEYoWords=1\r\n"));
        // The file is the program's now: the next OK asks nothing.
        WhenModal([](QDialog*) { return int(QDialog::Accepted); });
        MainForm->SettingsButtonClick();
        QCOMPARE(DialogHooks::TakeDialogCount(), 1);  // the question before writing over, and no other
        QVERIFY(DialogHooks::TakeMessages().empty());
    }
};

LM_WINDOW_TEST_MAIN(SettingsDialogTest)
#include "settings_dialog_test.moc"
