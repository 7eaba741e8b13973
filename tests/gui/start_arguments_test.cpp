// The command line of the desktop program: what it accepts, and a refused
// folder said in a message box (a file manager's "Open with" has no stderr).

#include <string>
#include <vector>

#include "app/start_arguments.h"
#include "ui/dialogs.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;
using lm::app::StartArguments;

// Checks the desktop program's start arguments in two ways: a table of argument lists run through
// app::ParseStartArguments and compared with the expected action, problem text and folder, and a
// direct call of app::ShowStartProblem whose message is caught through DialogHooks. The table
// takes a real folder, a file in it and a missing subfolder from the test site WindowTest
// provides.
class StartArgumentsTest : public WindowTest {
    Q_OBJECT

private slots:
    // Each row is parsed as a fresh command line; the folder is compared only for Run rows, so
    // other actions may leave it as they like.
    void argumentsTable() {
        const std::string file = Site().Path("index.htm");
        const std::string missing = Site().Path("nothere/");
        struct Row {
            std::vector<std::string> Args;
            StartArguments::Action What;
            std::string Folder;
            std::string Problem;
        };
        // By these rows --version or --help wins over another argument before or after it, while a
        // second folder is refused as an unknown argument whose text names it.
        const std::vector<Row> rows = {
            {{}, StartArguments::Action::Run, "", ""},
            {{Site().Root()}, StartArguments::Action::Run, Site().Root(), ""},
            {{"--version", "x"}, StartArguments::Action::Version, "", ""},
            {{Site().Root(), "--help"}, StartArguments::Action::Help, "", ""},
            {{file}, StartArguments::Action::Refuse, "", "«" + file + "» — это не папка."},
            {{missing}, StartArguments::Action::Refuse, "", "Папка «" + missing + "» не найдена."},
            {{"--nonsense"}, StartArguments::Action::Refuse, "", "Неизвестный аргумент «--nonsense»."},
            {{Site().Root(), Site().Root()},
             StartArguments::Action::Refuse,
             "",
             "Неизвестный аргумент «" + Site().Root() + "»."},
        };
        for (const Row& row : rows) {
            // argv[0] is the program name, as a real command line gives it; the pointers into
            // row.Args stay valid for the parse.
            std::vector<const char*> argv{"linkmeter"};
            for (const std::string& arg : row.Args) argv.push_back(arg.c_str());
            const StartArguments got = app::ParseStartArguments(int(argv.size()), argv.data());
            // The first argument labels a failing row, or "(none)" for the empty list.
            const std::string name = row.Args.empty() ? "(none)" : row.Args[0];
            QVERIFY2(got.What == row.What, name.c_str());
            QCOMPARE(got.Problem, row.Problem);
            if (row.What == StartArguments::Action::Run) QCOMPARE(got.Folder, row.Folder);
        }
    }

    // The refusal goes to a message box through the dialogs seam, with the
    // program's title, as well as to stderr.
    void refusalInAMessageBox() {
        // Emptied first so that messages left by earlier steps do not count.
        DialogHooks::TakeMessages();
        app::ShowStartProblem("«/etc/hostname» — это не папка.");
        const std::vector<ShownMessage> messages = DialogHooks::TakeMessages();
        QCOMPARE(messages.size(), size_t(1));
        QVERIFY(messages[0].IsError);
        QCOMPARE(messages[0].Caption, QStringLiteral("Ссылкомер"));
        QCOMPARE(messages[0].Text, QStringLiteral("«/etc/hostname» — это не папка."));
    }
};

LM_WINDOW_TEST_MAIN(StartArgumentsTest)
#include "start_arguments_test.moc"
