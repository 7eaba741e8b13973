#include "settings/ini_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/executable.h"

namespace lm {

namespace {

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
    if (auto home = Env("HOME"); home && !home->empty()) return home;
    // A program started without HOME (by a service manager, say) still has
    // a home folder in the user database.
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return std::string(entry->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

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
    if (!next_to_exe.empty() && facts.ExeFolderWritable) return next_to_exe;

    constexpr std::string_view kInConfigFolder = "linkmeter/linkmeter.ini";
    // Relative values of the variable are invalid and must be ignored.
    if (facts.XdgConfigHome && !facts.XdgConfigHome->empty() && facts.XdgConfigHome->front() == '/') {
        return JoinPath(*facts.XdgConfigHome, kInConfigFolder);
    }
    if (facts.Home && !facts.Home->empty()) return JoinPath(JoinPath(*facts.Home, ".config"), kInConfigFolder);
    return next_to_exe;
}

std::string IniFileNameOnDisk(const std::string& exe_path) {
    IniLocationFacts facts;
    facts.ExePath = exe_path;
    if (!facts.ExePath.empty()) {
        const size_t slash = facts.ExePath.rfind('/');
        const std::string folder =
            slash == std::string::npos ? "." : slash == 0 ? "/" : facts.ExePath.substr(0, slash);
        facts.ExeFolderWritable = ::access(folder.c_str(), W_OK) == 0;
    }
    facts.XdgConfigHome = Env("XDG_CONFIG_HOME");
    facts.Home = HomeFolder();
    return ChooseIniFileName(facts);
}

std::string DefaultIniFileName() { return IniFileNameOnDisk(ExecutablePath()); }

}  // namespace lm
