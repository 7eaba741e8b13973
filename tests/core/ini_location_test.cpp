// Where the settings file lives: beside the executable only for a portable
// copy, in the user's configuration folder for an installed program, for
// root as for every other user.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "settings/ini_location.h"

namespace lm {
namespace {

namespace fs = std::filesystem;

TEST(IniLocation, SystemProgramFolders) {
    const std::pair<const char*, bool> cases[] = {
        {"/usr/bin", true},
        {"/usr/local/bin", true},
        {"/usr/lib/linkmeter", true},
        {"/opt/linkmeter/bin", true},
        {"/opt/linkmeter", true},
        {"/bin", true},
        {"/snap/linkmeter/12/bin", true},
        {"/srv/stage/usr/bin", true},  // a staging folder of an install
        {"/srv/stage/usr/local/bin/", true},
        {"/srv/stage/opt/linkmeter/bin", true},
        {"/home/u/linkmeter", false},
        {"/home/u/bin", false},
        {"/media/stick/linkmeter", false},
        {"/usrx/bin", false},
        {"/home/u/opt/bin", false},  // "opt" itself, not a program's folder in it
        {"/", false},
    };
    for (const auto& [folder, system] : cases) EXPECT_EQ(IsSystemProgramFolder(folder), system) << folder;
}

TEST(IniLocation, OnlyAPortableCopyKeepsItsFileBeside) {
    struct Case {
        const char* Name;
        const char* Exe;
        bool Writable, Owned, Marker;
        bool Beside;
    };
    const Case cases[] = {
        {"own writable folder", "/home/u/lm/linkmeter", true, true, false, true},
        {"root in /usr/bin", "/usr/bin/linkmeter", true, true, false, false},
        {"root in /usr/local/bin", "/usr/local/bin/linkmeter", true, true, false, false},
        {"root in /opt/NAME/bin", "/opt/lm/bin/linkmeter", true, true, false, false},
        {"a marker never makes a system folder portable", "/usr/bin/linkmeter", true, true, true, false},
        {"writable folder of another owner", "/srv/shared/linkmeter", true, false, false, false},
        {"the same with the marker", "/srv/shared/linkmeter", true, false, true, true},
        {"a marker in a folder the user cannot write", "/srv/shared/linkmeter", false, false, true, false},
        {"own folder made read-only", "/home/u/lm/linkmeter", false, true, false, false},
    };
    for (const Case& c : cases) {
        IniLocationFacts facts;
        facts.ExePath = c.Exe;
        facts.ExeFolderWritable = c.Writable;
        facts.ExeFolderOwned = c.Owned;
        facts.PortableMarker = c.Marker;
        facts.XdgConfigHome = "/xdg";
        facts.Home = "/home/u";
        const std::string expected = c.Beside ? IniFileNameFor(c.Exe) : "/xdg/linkmeter/linkmeter.ini";
        EXPECT_EQ(ChooseIniFileName(facts), expected) << c.Name;
    }
}

// Installed by root into a temporary prefix, as a package installs it: root
// gets its own configuration folder, not the folder of the program; a copy
// in root's own folder is portable, and a shared folder is only with the marker.
TEST(IniLocation, RootInATemporaryPrefix) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    std::string pattern = (fs::temp_directory_path() / "lm_prefix_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string prefix = pattern, config = prefix + "/config";
    const std::optional<std::string> saved_xdg =
        std::getenv("XDG_CONFIG_HOME") ? std::optional<std::string>(std::getenv("XDG_CONFIG_HOME")) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    auto place = [&](const std::string& folder) {
        fs::create_directories(prefix + folder);
        const std::string exe = prefix + folder + "/linkmeter";
        std::ofstream(exe) << "#!/bin/sh\n";
        return exe;
    };
    const std::string own = config + "/linkmeter/linkmeter.ini";
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/opt/linkmeter/bin"})
        EXPECT_EQ(IniFileNameOnDisk(place(folder)), own) << folder;
    const std::string portable = place("/portable");
    EXPECT_EQ(IniFileNameOnDisk(portable), prefix + "/portable/linkmeter.ini");
    const std::string shared = place("/shared");
    ASSERT_EQ(::chown((prefix + "/shared").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod((prefix + "/shared").c_str(), 0777), 0);
    EXPECT_EQ(IniFileNameOnDisk(shared), own);
    std::ofstream(prefix + "/shared/" + std::string(kPortableMarker)) << "";
    EXPECT_EQ(IniFileNameOnDisk(shared), prefix + "/shared/linkmeter.ini");

    if (saved_xdg) ::setenv("XDG_CONFIG_HOME", saved_xdg->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    fs::remove_all(prefix, ignored);
}

}  // namespace
}  // namespace lm
