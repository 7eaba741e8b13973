#pragma once
// Where the settings file lives: next to the executable, named after it, unless
// the program cannot write there (an installed program in a system folder), in
// which case it moves to the user's configuration folder.

#include <optional>
#include <string>
#include <string_view>

namespace lm {

// The executable's path with its extension replaced by ".ini". The extension
// starts at the last "." of the file name; a "." in a folder name or at the
// start of the file name does not begin one, and a name without extension
// gets ".ini" appended: "/opt/site.check.exe" gives "/opt/site.check.ini".
std::string IniFileNameFor(std::string_view exe_path);

// What the choice of the settings file depends on, gathered by the caller so
// the choice itself needs no disk and no environment.
struct IniLocationFacts {
    std::string ExePath;                     // empty when unknown
    bool ExeFolderWritable = false;
    bool IniNextToExeExists = false;
    std::optional<std::string> XdgConfigHome;  // the variable, when set
    std::optional<std::string> Home;           // the user's home folder, when known
};

// A settings file next to the executable always wins when it exists, so a
// user's file there is never ignored; otherwise the file goes there when the
// folder can be written, and else to "linkmeter/linkmeter.ini" under
// XdgConfigHome (when it is an absolute path) or "~/.config". With no home
// folder at all it stays next to the executable, and saving reports why it
// cannot be written.
std::string ChooseIniFileName(const IniLocationFacts& facts);

// The settings file of the running program, chosen from the real facts.
std::string DefaultIniFileName();

}  // namespace lm
