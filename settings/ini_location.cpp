/*
 * Decides where the settings file lives. IniFileNameOnDisk gathers facts about the executable's
 * folder and the environment, and ChooseIniFileName then decides from those facts alone. The file
 * goes next to the executable when that folder is writable, is owned or holds the portable marker,
 * and is no system program folder. Otherwise it is linkmeter/linkmeter.ini under an absolute
 * XDG_CONFIG_HOME or under HOME's .config, and without either it goes next to the executable after
 * all.
 */
#include "settings/ini_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/executable.h"

namespace lm {

namespace {

// A slash is added only when one is missing; an empty folder gives `rest` alone.
std::string JoinPath(std::string folder, std::string_view rest) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += rest;
    return folder;
}

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> HomeFolder() {
    // An empty HOME is treated like a missing one.
    if (auto home = Env("HOME"); home && !home->empty()) return home;
    // A program started without HOME (by a service manager, say) still has
    // a home folder in the user database.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return std::string(entry->pw_dir);
    }
    return std::nullopt;
}

// Examples: "a/b" gives "a", "/x" gives "/", and "x" gives ".".
std::string_view FolderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

}  // namespace

bool IsSystemProgramFolder(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    const auto under = [folder](std::string_view root) {
        // The next character must be a slash, so "/usrx" is not under "/usr".
        return folder == root || (folder.starts_with(root) && folder[root.size()] == '/');
    };
    for (std::string_view root : {"/usr", "/opt", "/snap", "/nix/store", "/bin", "/sbin"})
        if (under(root)) return true;
    for (std::string_view tail : {"/usr/bin", "/usr/sbin", "/usr/games", "/usr/local/bin", "/usr/local/sbin",
                                  "/usr/local/games", "/usr/libexec"})
        if (folder.ends_with(tail)) return true;
    // ".../opt/NAME/bin"
    if (folder.ends_with("/bin")) {
        const std::string_view name_and_above = folder.substr(0, folder.size() - 4);
        const size_t slash = name_and_above.rfind('/');
        if (slash != std::string_view::npos && name_and_above.substr(0, slash).ends_with("/opt")) return true;
    }
    return false;
}

// The last dot is taken: "/x/prog.tar.gz" gives "/x/prog.tar.ini", "/a.b/prog" gives
// "/a.b/prog.ini", and "/x/.prog" gives "/x/.prog.ini".
std::string IniFileNameFor(std::string_view exe_path) {
    const size_t slash = exe_path.rfind('/');
    const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = exe_path.rfind('.');
    std::string result(exe_path);
    // A dot before name_start lies in a folder name; one at name_start starts a hidden name.
    if (dot != std::string_view::npos && dot > name_start) result.resize(dot);
    result += ".ini";
    return result;
}

std::string ChooseIniFileName(const IniLocationFacts& facts) {
    const std::string next_to_exe = facts.ExePath.empty() ? std::string() : IniFileNameFor(facts.ExePath);
    const bool portable = !next_to_exe.empty() && facts.ExeFolderWritable &&
                          (facts.ExeFolderOwned || facts.PortableMarker) &&
                          !IsSystemProgramFolder(FolderOf(facts.ExePath));
    if (portable) return next_to_exe;

    constexpr std::string_view kInConfigFolder = "linkmeter/linkmeter.ini";
    // Relative values of the variable are invalid and must be ignored.
    if (facts.XdgConfigHome && !facts.XdgConfigHome->empty() && facts.XdgConfigHome->front() == '/') {
        return JoinPath(*facts.XdgConfigHome, kInConfigFolder);
    }
    if (facts.Home && !facts.Home->empty()) return JoinPath(JoinPath(*facts.Home, ".config"), kInConfigFolder);
    // The fallback does not check writability, and it is empty when the executable path is
    // unknown.
    return next_to_exe;
}

std::string IniFileNameOnDisk(const std::string& exe_path) {
    IniLocationFacts facts;
    facts.ExePath = exe_path;
    if (!facts.ExePath.empty()) {
        const std::string folder(FolderOf(facts.ExePath));
        // access checks the real user id, while ownership is compared with the effective one.
        facts.ExeFolderWritable = ::access(folder.c_str(), W_OK) == 0;
        struct stat info {};
        facts.ExeFolderOwned = ::stat(folder.c_str(), &info) == 0 && info.st_uid == ::geteuid();
        facts.PortableMarker = ::access(JoinPath(folder, kPortableMarker).c_str(), F_OK) == 0;
    }
    facts.XdgConfigHome = Env("XDG_CONFIG_HOME");
    facts.Home = HomeFolder();
    return ChooseIniFileName(facts);
}

std::string DefaultIniFileName() { return IniFileNameOnDisk(ExecutablePath()); }

}  // namespace lm
