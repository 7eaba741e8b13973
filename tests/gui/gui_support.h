#pragma once
// What every test of a window shares: fresh forms over the little fixture
// site, modal windows closed from a timer, and a main that runs one window's
// tests under the program's own application object.

#include <QDialog>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_site.h"
#include "ui/application.h"
#include "ui/dialogs.h"

namespace lm::ui {
class TMainForm;
}

namespace lm::test {

using Lines = std::vector<std::string>;

// The program's forms as it creates them at start-up, the main window shown,
// made for one test and destroyed after it: a new configuration folder with a
// settings file not yet written, the dialogs seam reset with its messages
// recorded, and the little site (one broken link, one missing resource,
// anchors, unreferenced files, a word without its ё, captions in three
// scripts) in a folder of its own.
class FreshForms {
public:
    FreshForms();
    ~FreshForms();
    FreshForms(const FreshForms&) = delete;
    FreshForms& operator=(const FreshForms&) = delete;

    const std::string& Ini() const { return m_ini; }
    QString ConfigPath(const QString& name) const { return m_config.filePath(name); }
    const TempSite& Site() const { return m_site; }

    // The main window with the fixture site chosen and scanned.
    void Scan() const;

private:
    QTemporaryDir m_config;
    std::string m_ini;
    TempSite m_site;
};

// The tests of one window: fresh forms before each test, gone after it.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    // The fixture site chosen and scanned in the main window.
    void Scan() const { m_forms->Scan(); }
    const TempSite& Site() const { return m_forms->Site(); }
    const std::string& Ini() const { return m_forms->Ini(); }
    QString ConfigPath(const QString& name) const { return m_forms->ConfigPath(name); }

private slots:
    void init() { m_forms.emplace(); }
    void cleanup() { m_forms.reset(); }

private:
    std::optional<FreshForms> m_forms;
};

// Runs `act` on the next modal dialog as soon as it is shown and ends the
// dialog with the result `act` returns.
void WhenModal(std::function<int(QDialog*)> act);

// What a report window showed when it was closed.
struct ShownReport {
    QString Caption;
    Lines ReportLines;
    std::string SaveTitle;
    std::string FileName;
    QString MemoText;
};
// Closes the next report window, keeping what it showed in `into`.
void CaptureNextReport(ShownReport& into);

std::string ReadBytes(const std::string& path);
// The captions of the main window's page list, in its order.
Lines Captions(const ui::TMainForm& form);

// The main of a window's tests: the application object of the program, then
// the tests; QTest's options (and names of test functions) follow.
template <class Test>
int RunWindowTests(int argc, char** argv) {
    ui::TApplication app(argc, argv);
    ui::SetApplicationTitle(QStringLiteral("Ссылкомер"));
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace lm::test

#define LM_WINDOW_TEST_MAIN(Test) \
    int main(int argc, char** argv) { return lm::test::RunWindowTests<Test>(argc, argv); }
