#pragma once
// Where the settings file lives: next to the executable, named after it, for
// a portable copy only; otherwise (an installed program) in the user's
// configuration folder, for root as for every other user.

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
    bool ExeFolderOwned = true;                // the folder belongs to the running user
    bool PortableMarker = false;               // kPortableMarker lies in the folder
};

// The file whose presence beside the executable makes any folder the user
// may write, even one of another owner (a shared or removable drive), a
// portable copy's.
inline constexpr std::string_view kPortableMarker = "linkmeter.portable";

// Whether `folder` (no trailing "/") is where installed programs live: under
// /usr, /opt, /snap or /nix/store, /bin or /sbin, or a folder of that layout
// below another root (".../usr/bin", ".../usr/local/bin", ".../opt/NAME/bin":
// a staging folder, a chroot, a container's tree).
bool IsSystemProgramFolder(std::string_view folder);

// Next to the executable for a portable copy, whatever the user's
// configuration folder holds: a folder that is no system program folder and
// that the user may write and either owns or has marked with kPortableMarker.
// Root may write every folder, so writing alone makes no copy portable.
// Otherwise "linkmeter/linkmeter.ini" under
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
