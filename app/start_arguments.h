#pragma once
// The command line of the desktop program: --help, --version or one folder,
// and what is wrong with it when it is none of them.

#include <string>

namespace lm::app {

struct StartArguments {
    enum class Action { Run, Help, Version, Refuse };
    Action What = Action::Run;
    std::string Folder;   // for Run: the folder to open and scan, empty for none
    std::string Problem;  // for Refuse: one line naming what is wrong, in the window's language
};

extern const char kUsage[];

// Reads the arguments after the program's name; looks at the disk to tell a
// missing folder from a file that is no folder.
StartArguments ParseStartArguments(int argc, const char* const* argv);

// A refused command line, said on stderr and in a message box: started from
// a menu or a file manager, the user never sees stderr. Call with the
// application object made.
void ShowStartProblem(const std::string& problem);

}  // namespace lm::app
