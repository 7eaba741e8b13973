#pragma once
// Where the settings file lives: next to the executable, named after it, when
// the user may write that folder (a portable copy); otherwise (an installed
// program in a system folder) in the user's configuration folder.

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
    std::optional<std::string> XdgConfigHome;  // the variable, when set
    std::optional<std::string> Home;           // the user's home folder, when known
};

// Next to the executable when its folder can be written, whatever the user's
// configuration folder holds; otherwise "linkmeter/linkmeter.ini" under
// XdgConfigHome (when it is an absolute path) or "~/.config", whatever lies
// next to the executable: a file there that the user cannot replace (one
// root saved into /usr/bin) would be settings nobody could change. With no
// home folder at all it stays next to the executable, and saving reports why
// it cannot be written.
std::string ChooseIniFileName(const IniLocationFacts& facts);

// The settings file of the program at `exe_path`, chosen from the real facts:
// the rights of the running user and the environment.
std::string IniFileNameOnDisk(const std::string& exe_path);

// The settings file of the running program.
std::string DefaultIniFileName();

}  // namespace lm
