/*
 * Tests the settings layer through its public calls: the comma-separated list format, how the
 * settings file's path is chosen, and how TSettings loads, saves and merges an INI file. The
 * Settings fixture gives each test a fresh temporary folder with the settings path m_ini inside
 * it. TearDown removes that folder again. SettingsSaveFault runs its saves in a forked child that
 * drops root, so file permissions apply, and compares the file's state before and after. Most
 * tests build an expected TSettings from the defaults and compare SettingsFieldLines output, so
 * every field is checked at once in a fixed order. Saves are checked byte for byte.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/executable.h"
#include "settings/comma_text.h"
#include "settings/ini_location.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

namespace lm {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// ---- comma text ----

struct CommaReadCase {
    // The comma text given to CommaTextToList and the entries it must return.
    std::string text;
    Lines entries;
};

// SCOPED_TRACE labels each failure with its input. The cases pin down blank handling, quoting,
// doubled quotes inside quotes, and bytes above 127, which pass through unchanged.
TEST(CommaText, Reads) {
    // Empty or all-blank text gives no entries, while a lone comma gives two empty ones, so an
    // empty list and a list of empty strings stay apart.
    const CommaReadCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {",", {"", ""}},
        {"\"\"", {""}},
        {" a , b ", {"a", "b"}},
        {"a b", {"a", "b"}},  // an unquoted blank ends the entry
        {"/data,\"/my files\"", {"/data", "/my files"}},
        {"\"/my files\"", {"/my files"}},  // one quoted folder, not two
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"a,b\"", {"a,b"}},
        {"\"open", {"open"}},       // no closing quote: up to the end
        {"\"a\"b", {"a", "b"}},     // reading goes on right after the closing quote
        {"a\"b", {"a\"b"}},         // a quote inside an unquoted entry is a plain character
        {"a,a", {"a", "a"}},        // duplicates are kept
        {"\tq\r\n,\x01z", {"q", "z"}},
        {"п/ё,\xFF", {"п/ё", "\xFF"}},
    };
    for (const CommaReadCase& c : cases) {
        SCOPED_TRACE("text: " + c.text);
        EXPECT_EQ(CommaTextToList(c.text), c.entries);
    }
}

// Entries and the exact text ListToCommaText must produce from them.
struct CommaWriteCase {
    Lines entries;
    std::string text;
};

// Checks both directions: the written text matches exactly, and reading it back gives the same
// entries, including empty entries and entries with quotes, commas or blanks at their edges.
TEST(CommaText, WritesAndReadsBack) {
    // {""} is written as two quotes, so it differs from the empty list, which is written as
    // nothing. {"", ""} needs no quotes because the comma alone separates two empty entries.
    const CommaWriteCase cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"", ""}, ","},
        {{"a", ""}, "a,"},
        {{"a", "", "b"}, "a,,b"},
        {{"/data", "/my files"}, "/data,\"/my files\""},
        {{"/my files"}, "\"/my files\""},
        {{"a,b"}, "\"a,b\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"\x7F"}, "\x7F"},  // only codes 0 to 32 count as blanks
        {{"п/ё", "x"}, "п/ё,x"},
        {{" lead", "trail "}, "\" lead\",\"trail \""},
        {{"\""}, "\"\"\"\""},
    };
    for (const CommaWriteCase& c : cases) {
        SCOPED_TRACE("expected text: " + c.text);
        EXPECT_EQ(ListToCommaText(c.entries), c.text);
        // The quoting the writer picks must be what the reader undoes. For example, say "hi" is
        // written as "say ""hi""", and the doubled quotes are halved on reading.
        EXPECT_EQ(CommaTextToList(ListToCommaText(c.entries)), c.entries);
    }
}

// ---- where the settings file lives ----

TEST(IniLocation, FileNameReplacesTheExtension) {
    // Only a dot in the last path component, and not in first place there, starts an extension. A
    // dot in a folder name or a leading dot leaves the name whole, and .ini is appended. A
    // trailing dot is replaced, so name. becomes name.ini.
    const std::pair<std::string, std::string> cases[] = {
        {"/tools/site.check.exe", "/tools/site.check.ini"},
        {"/tools/site.check", "/tools/site.ini"},
        {"/usr/bin/linkmeter", "/usr/bin/linkmeter.ini"},
        {"/opt/my.app/linkmeter", "/opt/my.app/linkmeter.ini"},  // a dot in a folder name
        {"/home/u/.linkmeter", "/home/u/.linkmeter.ini"},        // a leading dot is no extension
        {"/home/u/.lm.bin", "/home/u/.lm.ini"},
        {"/tools/name.", "/tools/name.ini"},
        {"linkmeter.exe", "linkmeter.ini"},
    };
    for (const auto& [exe, ini] : cases) {
        EXPECT_EQ(IniFileNameFor(exe), ini) << exe;
    }
}

// A label, the facts ChooseIniFileName decides from, and the path it must return.
struct LocationCase {
    const char* name;
    // Built by position in the cases below: executable path, whether its folder is writable, the
    // XDG_CONFIG_HOME value if set, and the home folder if known.
    IniLocationFacts facts;
    std::string expected;
};

// Choice order shown by the cases: beside the executable when its folder is writable; otherwise an
// absolute XDG_CONFIG_HOME, then home/.config; beside the executable again when neither is known.
// A trailing slash does not double up: /xdg/ still yields /xdg/linkmeter/linkmeter.ini.
TEST(IniLocation, ChoosesTheFolder) {
    const std::string exe = "/home/u/lm/linkmeter";
    const std::string beside = "/home/u/lm/linkmeter.ini";
    const LocationCase cases[] = {
        {"writable folder", {exe, true, "/xdg", "/home/u"}, beside},
        {"read-only folder goes to XDG_CONFIG_HOME", {exe, false, "/xdg", "/home/u"}, "/xdg/linkmeter/linkmeter.ini"},
        {"trailing slash of XDG_CONFIG_HOME", {exe, false, "/xdg/", "/home/u"}, "/xdg/linkmeter/linkmeter.ini"},
        {"empty XDG_CONFIG_HOME", {exe, false, "", "/home/u"}, "/home/u/.config/linkmeter/linkmeter.ini"},
        {"relative XDG_CONFIG_HOME is ignored", {exe, false, "cfg", "/home/u"}, "/home/u/.config/linkmeter/linkmeter.ini"},
        {"unset XDG_CONFIG_HOME", {exe, false, std::nullopt, "/home/u/"}, "/home/u/.config/linkmeter/linkmeter.ini"},
        {"no home at all", {exe, false, std::nullopt, std::nullopt}, beside},
        {"unknown executable", {"", false, std::nullopt, "/root"}, "/root/.config/linkmeter/linkmeter.ini"},
    };
    for (const LocationCase& c : cases) {
        EXPECT_EQ(ChooseIniFileName(c.facts), c.expected) << c.name;
    }
}

// Compares device and inode rather than text, so the test accepts any path that reaches the same
// file.
TEST(IniLocation, ExecutablePathIsTheRunningProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    struct stat named {}, running {};
    ASSERT_EQ(::stat(path.c_str(), &named), 0);
    // On Linux /proc/self/exe names the running image, and stat follows it to the file itself.
    ASSERT_EQ(::stat("/proc/self/exe", &running), 0);
    EXPECT_EQ(named.st_ino, running.st_ino);
    EXPECT_EQ(named.st_dev, running.st_dev);
}

// ---- the settings file ----

// What `body` returns, run in a child process that gives root up first, since
// file permissions do not bind root.
std::string InChildAsNobody(const std::function<std::string()>& body) {
    // The parent keeps out[0], the read end. The child writes its result string to out[1].
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t pid = ::fork();
    // In the child, supplementary groups go first, then the group id, then the user id. setgid and
    // setgroups need root, which setuid gives up, so this order is required.
    if (pid == 0) {
        ::close(out[0]);
        // Only a root process drops its ids; a non-root run keeps its own and runs the body as is.
        // If any step fails, root_kept is true and the body is skipped.
        const bool root_kept =
            ::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0);
        // The result travels back as raw bytes. _exit then ends the forked copy without running
        // destructors or atexit handlers, so no shared test state is flushed twice.
        const std::string result = root_kept ? "cannot give root up" : body();
        (void)!::write(out[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(out[1]);
    // The parent closed its copy of the write end above. read therefore returns 0 once the child's
    // copy closes at exit; without that close the loop would wait forever.
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(got));
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    // The child is reaped only after its output is drained, so a result larger than the pipe
    // buffer cannot block it.
    return result;
}

// Each test gets a new folder from mkdtemp and the settings path m_ini inside it, which starts
// absent. TearDown removes the folder and all it holds.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the string's own writable buffer is
        // passed. It holds the created folder's name afterwards.
        std::string pattern = (fs::temp_directory_path() / "lm-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_ini = m_dir + "/linkmeter.ini";
    }
    void TearDown() override {
        // The error_code form is used so that a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Binary mode, so CRLF, lone CR and other bytes reach the file exactly as given.
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        // An ASSERT inside a void helper ends only this helper; the calling test goes on.
        ASSERT_TRUE(out.good());
    }
    // Reads the whole file. A missing file gives an empty string because the stream fails at once.
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the test folder, to show that no temporary file was left behind.
    Lines FolderNames() const {
        Lines names;
        for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
        // Sorted so comparisons do not depend on directory iteration order.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Writes content to m_ini and loads a fresh TSettings from it, so each case starts from the
    // defaults.
    TSettings Loaded(const std::string& content) const {
        WriteBytes(m_ini, content);
        TSettings settings(m_ini);
        settings.Load();
        return settings;
    }
    // Sets 14 of the 16 listed fields away from their defaults, every one except SiteUrl and
    // Hosting. Tests use it as the everything-changed state.
    static TSettings AllChanged(const std::string& ini) {
        TSettings s(ini);
        s.AlphaOrder = false;
        s.CheckEYoWords = true;
        s.CheckExternalLinks = true;
        s.CheckExternalFragments = true;
        s.ExclusionFolders = "/data,\"/my files\"";
        s.SuggestFixes = true;
        s.SourceFolders = "/src/docs";
        // Given without a trailing delimiter. Save writes it as /site/, so round-trip tests adjust
        // the expected value.
        s.InitialFolder = "/site";
        s.RecursiveScan = false;
        s.Html5Reading = true;
        // 300 differs from the default 256, so the key is written.
        s.MaxPageSizeMB = 300;
        s.ShowUnusedAnchors = true;
        s.ShowUnusedFiles = false;
        s.YoEncoding = "Windows-1251";
        return s;
    }

    // Folder made in SetUp and removed in TearDown.
    std::string m_dir;
    // The settings path inside m_dir. It exists only once a test writes or saves it.
    std::string m_ini;
};

// An installed program in a folder its user cannot write (root's settings
// saved beside it, say) reads and saves the user's own file; a portable copy
// in a folder its user owns keeps its file beside it.
TEST_F(Settings, InstalledProgramUsesOnlyAFileItsUserCanSave) {
    const std::string bin = m_dir + "/bin", config = m_dir + "/config";
    const std::string exe = bin + "/linkmeter", beside = bin + "/linkmeter.ini";
    ASSERT_TRUE(fs::create_directories(bin));
    ASSERT_TRUE(fs::create_directories(config));
    // Root's file sets AlphaOrder=0. The child must not take it, which shows as AlphaOrder staying
    // at its default.
    WriteBytes(beside, "[SHOW]\r\nAlphaOrder=0\r\n");
    // Before the chmod below the folder is still writable, so the file beside the executable is
    // chosen.
    EXPECT_EQ(IniFileNameOnDisk(exe), beside) << "a portable copy";

    // m_dir at 0755 lets the dropped user reach bin and config. bin at 0555 makes the executable's
    // folder read-only for that user. config at 0777 lets the user create linkmeter/ under
    // XDG_CONFIG_HOME.
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(bin.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(config.c_str(), 0777), 0);
    const std::string result = InChildAsNobody([&] {
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        TSettings settings(IniFileNameOnDisk(exe));
        std::string outcome;
        try {
            settings.Load();
            // The outcome records the chosen path and whether root's AlphaOrder=0 was read.
            outcome = settings.IniFileName + (settings.AlphaOrder ? " default" : " root's");
            settings.CheckEYoWords = true;
            // Only the one non-default key should be written.
            settings.Save();
            outcome += " saved";
        } catch (const std::runtime_error& e) {
            outcome += std::string(" failed: ") + e.what();
        }
        return outcome;
    });
    ::chmod(bin.c_str(), 0755);

    // bin gets its write permission back first so TearDown can remove it. The user's file holds
    // only the changed key, and root's file stays byte for byte as written.
    const std::string own = config + "/linkmeter/linkmeter.ini";
    EXPECT_EQ(result, own + " default saved");
    EXPECT_EQ(ReadBytes(own), "[CHECK]\r\nCheckEYoWords=1\r\n");
    EXPECT_EQ(ReadBytes(beside), "[SHOW]\r\nAlphaOrder=0\r\n");
}

// Fixes the order and spelling of all 16 keys SettingsFieldLines lists. RecursiveScan is listed
// under the key ResursiveScan, the spelling also used in the file.
TEST_F(Settings, DefaultsAndFieldLines) {
    const Lines expected = {
        "AlphaOrder=1",
        "CheckEYoWords=0",
        "CheckExternalLinks=0",
        "CheckExternalFragments=0",
        "ExclusionFolders=",
        "SuggestFixes=0",
        "SourceFolders=",
        "InitialFolder=",
        "ResursiveScan=1",
        "Html5Reading=0",
        "MaxPageSizeMB=256",
        "ShowUnusedAnchors=0",
        "ShowUnusedFiles=1",
        "YoEncoding=UTF-8",
        "SiteUrl=",
        "Hosting=files",
    };
    EXPECT_EQ(SettingsFieldLines(TSettings(m_ini)), expected);
    // InitialFolder is listed as /site, without the slash Save adds, so the listing shows the
    // field as set.
    EXPECT_EQ(SettingsFieldLines(AllChanged(m_ini)),
              (Lines{"AlphaOrder=0", "CheckEYoWords=1", "CheckExternalLinks=1", "CheckExternalFragments=1",
                     "ExclusionFolders=/data,\"/my files\"", "SuggestFixes=1", "SourceFolders=/src/docs",
                     "InitialFolder=/site", "ResursiveScan=0", "Html5Reading=1", "MaxPageSizeMB=300",
                     "ShowUnusedAnchors=1", "ShowUnusedFiles=0", "YoEncoding=Windows-1251",
                     "SiteUrl=", "Hosting=files"}));
}

struct ReadCase {
    const char* name;
    std::string content;
    std::function<void(TSettings&)> expect;  // turns the defaults into the expected fields
};

// Each case starts from defaults. expect applies what content should change, and the whole listing
// is compared, so a field changed by mistake fails too.
TEST_F(Settings, LoadIsLenient) {
    // A boolean is true when its trimmed, unquoted value starts with 1: 1yes and 10 give true,
    // while true and yes give false. An empty value, quoted or not, keeps the default.
    const ReadCase cases[] = {
        {"names ignore letter case", "[show]\r\nalphaorder=0\r\n", [](TSettings& s) { s.AlphaOrder = false; }},
        {"the key keeps its misspelling", "[SCAN]\r\nRecursiveScan=0\r\n", [](TSettings&) {}},
        {"misspelt key read", "[scan]\r\nresursivescan=0\r\n", [](TSettings& s) { s.RecursiveScan = false; }},
        {"HTML5 reading", "[SCAN]\r\nHtml5Reading=1\r\n", [](TSettings& s) { s.Html5Reading = true; }},
        {"true is not 1", "[SHOW]\r\nAlphaOrder=true\r\n", [](TSettings& s) { s.AlphaOrder = false; }},
        {"empty value keeps the default", "[SHOW]\r\nAlphaOrder=\r\n[CHECK]\r\nShowUnusedFiles=  \r\n", [](TSettings&) {}},
        {"first character 1 is true", "[CHECK]\r\nCheckEYoWords=1yes\r\nShowUnusedAnchors=10\r\n",
         [](TSettings& s) { s.CheckEYoWords = s.ShowUnusedAnchors = true; }},
        {"yes is false", "[CHECK]\r\nCheckEYoWords=yes\r\nShowUnusedFiles=yes\r\n", [](TSettings& s) { s.ShowUnusedFiles = false; }},
        {"quoted boolean", "[CHECK]\r\nCheckEYoWords='1'\r\nShowUnusedFiles=\"\"\r\n", [](TSettings& s) { s.CheckEYoWords = true; }},
        {"blanks around lines, keys and values", "  [CHECK] \t\r\n\t ShowUnusedAnchors \t=  1 \r\n",
         [](TSettings& s) { s.ShowUnusedAnchors = true; }},
        {"comments and empty lines", "; top\r\n\r\n[SHOW]\r\n;AlphaOrder=1\r\n  ; AlphaOrder=1\r\n\r\nAlphaOrder=0\r\n",
         [](TSettings& s) { s.AlphaOrder = false; }},
        {"lines before the first section", "AlphaOrder=0\r\n[SHOW]\r\n", [](TSettings&) {}},
        {"section name taken as it stands", "[ SHOW ]\r\nAlphaOrder=0\r\n", [](TSettings&) {}},
        {"first key counts", "[SHOW]\r\nAlphaOrder=0\r\nAlphaOrder=1\r\n", [](TSettings& s) { s.AlphaOrder = false; }},
        {"first section counts", "[CHECK]\r\nShowUnusedFiles=0\r\n[check]\r\nCheckEYoWords=1\r\n",
         [](TSettings& s) { s.ShowUnusedFiles = false; }},
        {"a line without = is no key", "[SHOW]\r\nAlphaOrder\r\nAlphaOrder=0\r\n", [](TSettings& s) { s.AlphaOrder = false; }},
        {"value split at the first =", "[SCAN]\r\nInitialFolder=/a=b/\r\n", [](TSettings& s) { s.InitialFolder = "/a=b/"; }},
        {"key with blanks inside does not match", "[SHOW]\r\nAlpha Order=0\r\n", [](TSettings&) {}},
        {"byte-order mark", "\xEF\xBB\xBF[SHOW]\r\nAlphaOrder=0\r\n", [](TSettings& s) { s.AlphaOrder = false; }},
        {"LF and CR line ends", "[SHOW]\nAlphaOrder=0\r[CHECK]\nCheckEYoWords=1", [](TSettings& s) {
             // A lone CR also ends a line, so [CHECK] after AlphaOrder=0\r starts a new section.
             s.AlphaOrder = false;
             s.CheckEYoWords = true;
         }},
        {"folder gets a delimiter", "[SCAN]\r\nInitialFolder=/site\r\n", [](TSettings& s) { s.InitialFolder = "/site/"; }},
        {"quoted folder", "[SCAN]\r\nInitialFolder=\"/my site\"\r\n", [](TSettings& s) { s.InitialFolder = "/my site/"; }},
        {"apostrophes", "[SCAN]\r\nInitialFolder='/site'\r\n", [](TSettings& s) { s.InitialFolder = "/site/"; }},
        {"mismatched quotes stay", "[SCAN]\r\nInitialFolder=\"/site'\r\n", [](TSettings& s) { s.InitialFolder = "\"/site'/"; }},
        {"a lone quote stays", "[SCAN]\r\nInitialFolder=\"\r\n", [](TSettings& s) { s.InitialFolder = "\"/"; }},
        {"backslash ends a folder", "[SCAN]\r\nInitialFolder=C:\\Site\\\r\n", [](TSettings& s) { s.InitialFolder = "C:\\Site\\"; }},
        {"empty folder stays empty", "[SCAN]\r\nInitialFolder=\"\"\r\n", [](TSettings&) {}},
        {"exclusions keep their quotes", "[CHECK]\r\nExclusionFolders=\"/my files\"\r\n",
         [](TSettings& s) { s.ExclusionFolders = "\"/my files\""; }},
        {"exclusions trimmed", "[CHECK]\r\nExclusionFolders=  /data,\"/my files\" \r\n",
         [](TSettings& s) { s.ExclusionFolders = "/data,\"/my files\""; }},
        {"Windows-1251 stays", "[CHECK]\r\nYoEncoding=Windows-1251\r\n", [](TSettings& s) { s.YoEncoding = "Windows-1251"; }},
        {"quoted Windows-1251", "[CHECK]\r\nYoEncoding='Windows-1251'\r\n", [](TSettings& s) { s.YoEncoding = "Windows-1251"; }},
        {"encoding letter case matters", "[CHECK]\r\nYoEncoding=windows-1251\r\n", [](TSettings&) {}},
        {"unknown encoding", "[CHECK]\r\nYoEncoding=KOI8-R\r\n", [](TSettings&) {}},
        {"keys under the wrong section", "[CHECK]\r\nAlphaOrder=0\r\n[SHOW]\r\nCheckEYoWords=1\r\n", [](TSettings&) {}},
        {"page size limit", "[SCAN]\r\nmaxpagesizemb = 1 \r\n", [](TSettings& s) { s.MaxPageSizeMB = 1; }},
        {"quoted page size limit", "[SCAN]\r\nMaxPageSizeMB='4096'\r\n", [](TSettings& s) { s.MaxPageSizeMB = 4096; }},
        {"page size limits that are no whole number from 1",
         "[SCAN]\r\nMaxPageSizeMB=0\r\nMaxPageSizeMB=300\r\n", [](TSettings&) {}},
        {"negative page size limit", "[SCAN]\r\nMaxPageSizeMB=-5\r\n", [](TSettings&) {}},
        {"page size limit with a unit", "[SCAN]\r\nMaxPageSizeMB=12MB\r\n", [](TSettings&) {}},
        {"page size limit with a sign", "[SCAN]\r\nMaxPageSizeMB=+12\r\n", [](TSettings&) {}},
        {"page size limit past an int", "[SCAN]\r\nMaxPageSizeMB=2147483648\r\n", [](TSettings&) {}},
        {"empty page size limit", "[SCAN]\r\nMaxPageSizeMB=\r\n", [](TSettings&) {}},
    };
    // MaxPageSizeMB takes only plain digits forming an int of at least 1; 0, -5, +12, 12MB and
    // 2147483648 all leave 256. In the 0-then-300 case the first key counts even though it is
    // rejected, so 300 is never read.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSettings expected(m_ini);
        // Loaded writes content to the file and loads it; the full listings are compared.
        c.expect(expected);
        EXPECT_EQ(SettingsFieldLines(Loaded(c.content)), SettingsFieldLines(expected));
    }
}

// Load without a file keeps every field and creates nothing. Once a file exists, keys it lacks go
// back to their defaults, so AllChanged values do not survive the second Load.
TEST_F(Settings, LoadGivesDefaultsForMissingKeysAndKeepsFieldsWithoutFile) {
    TSettings settings = AllChanged(m_ini);
    settings.Load();  // no file yet
    EXPECT_EQ(SettingsFieldLines(settings), SettingsFieldLines(AllChanged(m_ini)));
    EXPECT_FALSE(fs::exists(m_ini));

    WriteBytes(m_ini, "[SHOW]\r\nAlphaOrder=0\r\n");
    settings.Load();
    TSettings expected(m_ini);
    expected.AlphaOrder = false;
    EXPECT_EQ(SettingsFieldLines(settings), SettingsFieldLines(expected));
}

TEST_F(Settings, LoadFailsWhenTheFileCannotBeRead) {
    // A regular file that opens but fails to read, even for root: offset 0 of
    // the process's own memory is never mapped.
    TSettings settings("/proc/self/mem");
    // A read failure reaches the caller as std::runtime_error.
    EXPECT_THROW(settings.Load(), std::runtime_error);
}

// A label, a change to default settings that were never loaded, and the exact bytes Save must
// leave.
struct WriteCase {
    const char* name;
    std::function<void(TSettings&)> change;
    std::string bytes;
};

// The start file holds only the program's keys, in mixed case, mixed line ends and with a
// byte-order mark. Save writes fresh canonical content: CRLF ends, a blank line between sections,
// keys only where away from their default, and no byte-order mark.
TEST_F(Settings, SaveWritesExactBytes) {
    const WriteCase cases[] = {
        {"every field changed", [](TSettings& s) { s = AllChanged(s.IniFileName); },
         "[SHOW]\r\nAlphaOrder=0\r\n\r\n"
         "[CHECK]\r\nCheckEYoWords=1\r\nCheckExternalLinks=1\r\nCheckExternalFragments=1\r\nExclusionFolders=/data,\"/"
         "my "
         "files\"\r\nSuggestFixes=1\r\n"
         "SourceFolders=/src/docs\r\nShowUnusedAnchors=1\r\n"
         "ShowUnusedFiles=0\r\nYoEncoding=Windows-1251\r\n\r\n"
         "[SCAN]\r\nInitialFolder=/site/\r\nResursiveScan=0\r\nHtml5Reading=1\r\nMaxPageSizeMB=300\r\n"},
        {"the page size limit, written only away from 256", [](TSettings& s) { s.MaxPageSizeMB = 1; },
         "[SCAN]\r\nMaxPageSizeMB=1\r\n"},
        {"sections in the order of their first key",
         [](TSettings& s) {
             // ResursiveScan comes before ShowUnusedAnchors in the key list, so [SCAN] is written
             // first. When every field changes, CheckEYoWords leads and [CHECK] comes before
             // [SCAN].
             s.RecursiveScan = false;
             s.ShowUnusedAnchors = true;
         },
         "[SCAN]\r\nResursiveScan=0\r\n\r\n[CHECK]\r\nShowUnusedAnchors=1\r\n"},
        {"folder with its own delimiter", [](TSettings& s) { s.InitialFolder = "C:\\Site\\"; },
         "[SCAN]\r\nInitialFolder=C:\\Site\\\r\n"},
        {"one quoted exclusion", [](TSettings& s) { s.ExclusionFolders = "\"/my files\""; },
         "[CHECK]\r\nExclusionFolders=\"/my files\"\r\n"},
        {"UTF-8 text as bytes, no byte-order mark", [](TSettings& s) { s.InitialFolder = "/сайт/"; },
         "[SCAN]\r\nInitialFolder=/сайт/\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of the program's own keys alone, however typed, is written anew.
        WriteBytes(m_ini, "\xEF\xBB\xBF[SCAN]\nHtml5Reading=1\n\n [show] \r\nalphaorder = 0\r\nAlphaOrder=1");
        // Not loaded, so the file's values count for nothing and only the fields changed here are
        // written.
        TSettings settings(m_ini);
        c.change(settings);
        settings.Save();
        EXPECT_EQ(ReadBytes(m_ini), c.bytes);
        // The save leaves no temporary file beside the settings file.
        EXPECT_EQ(FolderNames(), Lines{"linkmeter.ini"});
    }
}

// A comma list with an empty entry, embedded quotes and a comma must survive Save and Load as
// exactly those entries.
TEST_F(Settings, SavedSettingsReadBack) {
    TSettings saved = AllChanged(m_ini);
    saved.ExclusionFolders = ListToCommaText({"/a", "", "/with \"quote\"", "/b,c"});
    saved.Save();
    TSettings loaded(m_ini);
    loaded.Load();
    // Save adds the trailing delimiter to InitialFolder, so the expected side gets it too before
    // comparing.
    saved.InitialFolder = "/site/";
    EXPECT_EQ(SettingsFieldLines(loaded), SettingsFieldLines(saved));
    EXPECT_EQ(CommaTextToList(loaded.ExclusionFolders), (Lines{"/a", "", "/with \"quote\"", "/b,c"}));
}

TEST_F(Settings, StartFolderKeepsItsBlanksAndQuotesThroughSaveAndLoad) {
    const struct {
        const char* folder;
        const char* written;
    } cases[] = {
        {"/site/", "/site/"},
        {" /site/", "\" /site/\""},         // a leading blank is trimmed unless quoted
        {"\"/site\"/", "\"/site\"/"},      // quotes not around the whole value stay as they are
        {"'/a/'x/", "'/a/'x/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        TSettings saved(m_ini);
        saved.InitialFolder = c.folder;
        saved.Save();
        EXPECT_EQ(ReadBytes(m_ini), std::string("[SCAN]\r\nInitialFolder=") + c.written + "\r\n");
        TSettings loaded(m_ini);
        loaded.Load();
        // Load undoes the quoting Save applied and returns the field exactly. Each case already
        // ends with a delimiter, so none is added.
        EXPECT_EQ(loaded.InitialFolder, c.folder);
    }
    // A value that starts and ends with a quote gets one more pair around it, so Load strips only
    // the outer pair. A lone apostrophe stays bare, a trailing tab forces quotes, and empty stays
    // empty.
    EXPECT_EQ(QuoteIniValue("\"x\""), "\"\"x\"\"");
    EXPECT_EQ(QuoteIniValue("'"), "'");
    EXPECT_EQ(QuoteIniValue("a\t"), "\"a\t\"");
    EXPECT_EQ(QuoteIniValue(""), "");
}

// With every field at its default, Save writes no file. If a file holding only the program's keys
// exists, Save removes it.
TEST_F(Settings, SaveWithEveryDefaultLeavesNoFile) {
    TSettings settings(m_ini);
    settings.Save();
    EXPECT_EQ(FolderNames(), Lines{});

    WriteBytes(m_ini, "[SHOW]\r\nAlphaOrder=0\r\n");
    settings.Save();
    EXPECT_EQ(FolderNames(), Lines{});
}

// Save creates the missing config/linkmeter folders along the path.
TEST_F(Settings, SaveCreatesTheMissingFolder) {
    TSettings settings(m_dir + "/config/linkmeter/linkmeter.ini");
    settings.AlphaOrder = false;
    settings.Save();
    EXPECT_EQ(ReadBytes(settings.IniFileName), "[SHOW]\r\nAlphaOrder=0\r\n");
}

// Each failure below must leave the existing m_ini untouched and add no stray file; both are
// checked once at the end.
TEST_F(Settings, FailedSaveThrowsAndKeepsTheOldFile) {
    WriteBytes(m_ini, "[SHOW]\r\nAlphaOrder=0\r\n");
    WriteBytes(m_dir + "/plain", "not a folder");
    ASSERT_TRUE(fs::create_directory(m_dir + "/folder.ini"));

    {
        SCOPED_TRACE("folder path is a file");
        // A folder cannot be created under a regular file.
        TSettings settings(m_dir + "/plain/linkmeter.ini");
        settings.AlphaOrder = false;
        EXPECT_THROW(settings.Save(), std::runtime_error);
    }
    {
        SCOPED_TRACE("settings path is a folder");
        TSettings settings(m_dir + "/folder.ini");
        settings.AlphaOrder = false;
        EXPECT_THROW(settings.Save(), std::runtime_error);
        // With every default Save would delete the file, and a folder at that path cannot be
        // removed that way either.
        EXPECT_THROW(TSettings(m_dir + "/folder.ini").Save(), std::runtime_error);  // cannot be deleted either
    }
    {
        SCOPED_TRACE("write cut short");
        // A file size limit makes the write itself fail, whoever runs the test.
        struct LimitFileSize {
            // Limits and handler are saved so the destructor restores them, even if Save throws.
            rlimit old{};
            void (*old_handler)(int) = nullptr;
            LimitFileSize() {
                ::getrlimit(RLIMIT_FSIZE, &old);
                // SIGXFSZ would end the process once a write passes the limit. Ignoring it makes
                // the write fail with an error instead.
                old_handler = std::signal(SIGXFSZ, SIG_IGN);
                rlimit small = old;
                // 16 bytes is less than AllChanged's file, so the write is cut short.
                small.rlim_cur = 16;
                ::setrlimit(RLIMIT_FSIZE, &small);
            }
            ~LimitFileSize() {
                ::setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, old_handler);
            }
        };
        TSettings settings = AllChanged(m_ini);
        bool threw = false;
        {
            // Nothing else may write while the limit holds, test output included.
            LimitFileSize limit;
            try {
                settings.Save();
            } catch (const std::runtime_error&) {
                threw = true;
            }
        }
        // The limit was lifted when limit left scope, before this check writes any output.
        EXPECT_TRUE(threw);
    }
    // None of the three failures touched the existing file.
    EXPECT_EQ(ReadBytes(m_ini), "[SHOW]\r\nAlphaOrder=0\r\n");
    EXPECT_EQ(FolderNames(), (Lines{"folder.ini", "linkmeter.ini", "plain"}));
}

// ---- keeping what is the user's ----

struct MergeCase {
    // Label for SCOPED_TRACE.
    const char* name;
    std::string old;
    std::function<void(TSettings&)> change;  // applied to the settings read from `old`
    std::string bytes;                       // the file afterwards; empty: no file
};

// Starting from a loaded file, Save rewrites only the program's own keys and keeps the user's
// text. A reload then checks that the merged file still reads back as the fields held.
TEST_F(Settings, SaveChangesOnlyTheProgramsOwnKeys) {
    // In the hand-typed case, resursivescan under [scan] is rewritten on its own line in canonical
    // spelling, keeping its LF end. The later [SCAN] repeats a section name, so the loader ignores
    // it and its copy is dropped. Html5Reading is added at the end of the first [scan].
    const MergeCase cases[] = {
        {"comments, unknown keys and sections stay in place",
         "; mine\r\n[SHOW]\r\nAlphaOrder=0\r\n\r\n[CHECK]\r\n; colours\r\nTheme=dark\r\nShowUnusedFiles=0\r\n"
         "Extra=1\r\n\r\n[Window]\r\nLeft=10\r\n",
         [](TSettings& s) {
             s.AlphaOrder = true;            // back at its default: the key goes, then its emptied section
             s.CheckEYoWords = true;         // new, before the next key of the program's
             s.ShowUnusedFiles = true;       // back at its default
             s.YoEncoding = "Windows-1251";  // new, after the section's last key
             s.RecursiveScan = false;        // a new section at the end
         },
         "; mine\r\n[CHECK]\r\n; colours\r\nTheme=dark\r\nCheckEYoWords=1\r\nExtra=1\r\nYoEncoding=Windows-1251\r\n"
         "\r\n[Window]\r\nLeft=10\r\n\r\n[SCAN]\r\nResursiveScan=0\r\n"},
        {"a key typed by hand is replaced on its own line, copies go",
         "[scan]\r\n  resursivescan = 0 \n; note\nx=1\n[SCAN]\r\nResursiveScan=0\r\n[CHECK]\r\nx=1",
         [](TSettings& s) { s.Html5Reading = true; },
         "[scan]\r\nResursiveScan=0\n; note\nx=1\nHtml5Reading=1\r\n[CHECK]\r\nx=1"},
        {"a key the reader never reaches is not the one replaced",
         "[CHECK]\r\nx=1\r\n[CHECK]\r\nShowUnusedFiles=1\r\n",
         [](TSettings& s) { s.ShowUnusedFiles = false; },
         "[CHECK]\r\nx=1\r\nShowUnusedFiles=0\r\n"},
        {"byte-order mark and a last line without its end",
         "\xEF\xBB\xBF; mine\r\n[SHOW]\r\nAlphaOrder=0", [](TSettings& s) { s.AlphaOrder = true; }, "\xEF\xBB\xBF; mine\r\n"},
        {"a comment alone keeps the file", "[SHOW]\r\n; why\r\nAlphaOrder=0\r\n", [](TSettings& s) { s.AlphaOrder = true; },
         "[SHOW]\r\n; why\r\n"},
        {"nothing left at all", "\r\n[SHOW]\r\nAlphaOrder=0\r\n\r\n", [](TSettings& s) { s.AlphaOrder = true; }, ""},
    };
    // Keys under a repeated section name are never read, so a new key is added to the first such
    // section instead. When only blank lines and emptied sections remain, the file is deleted.
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSettings settings = Loaded(c.old);
        c.change(settings);
        settings.Save();
        // An empty bytes value means the file must no longer exist.
        EXPECT_EQ(fs::exists(m_ini) ? ReadBytes(m_ini) : std::string(), c.bytes);
        // What the program wrote reads back as what it holds.
        TSettings reloaded(m_ini);
        reloaded.Load();
        EXPECT_EQ(SettingsFieldLines(reloaded), SettingsFieldLines(settings));
    }
}

// ---- saves that must destroy nothing ----

// The file at a path, for comparing before and after: its bytes, or what
// else is there.
std::string State(const std::string& path) {
    struct stat st {};
    // lstat, so a symlink is seen as itself rather than as its target.
    if (::lstat(path.c_str(), &st) != 0) return "(none)";
    if (S_ISFIFO(st.st_mode)) return "(fifo)";
    // A relative link target resolves from the link's folder. An absolute target replaces that
    // folder entirely under path operator/.
    if (S_ISLNK(st.st_mode)) return "(link) " + State(fs::path(path).parent_path() / fs::read_symlink(path));
    // The cases make files unreadable; their owner may still look.
    ::chmod(path.c_str(), st.st_mode | S_IRUSR);
    // The original mode bits are put back after reading, so the check does not change what later
    // steps see.
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    ::chmod(path.c_str(), st.st_mode & 07777);
    return bytes;
}

struct FaultCase {
    const char* name;
    // Prepares the case's folder and settings file as root before the save.
    std::function<void(const std::string& dir, const std::string& ini)> setup;
    std::function<void(TSettings&)> save;  // on the settings Load left, in a process without root's rights
    std::string outcome;                    // "saved", or the start of the error and a part of its message
    std::string state;                      // State() of the settings file afterwards; empty: as before
};

// Runs each case in its own subfolder of m_dir, saves as a dropped user, and checks the outcome
// text, the file's state and that no .tmp file remains.
class SettingsSaveFault : public Settings {
protected:
    void TearDown() override {
        // A lazy unmount comes first so the mounted file system does not stop the folder from
        // being removed.
        if (!m_mount.empty()) ::umount2(m_mount.c_str(), MNT_DETACH);
        // Folders made read-only by a case must let their files go.
        for (auto it = fs::recursive_directory_iterator(m_dir); it != fs::recursive_directory_iterator(); ++it) {
            // owner_all replaces the mode, giving the owner back full rights on folders a case
            // made read-only.
            if (it->is_directory()) fs::permissions(it->path(), fs::perms::owner_all);
        }
        Settings::TearDown();
    }

    // Loads and saves in a child process that gives root up first, since file
    // permissions do not bind root: "saved", or what the save threw.
    static std::string SaveAsUser(const std::string& ini, const std::function<void(TSettings&)>& save) {
        return InChildAsNobody([&] {
            TSettings settings(ini);
            // A failed Load is ignored, so the save still runs on whatever fields remained.
            try {
                settings.Load();
            } catch (const std::runtime_error&) {
            }
            try {
                save(settings);
            } catch (const SettingsFileUnread& e) {
                return std::string("unread: ") + e.what();
            } catch (const std::runtime_error& e) {
                return std::string("failed: ") + e.what();
            }
            return std::string("saved");
        });
    }

    void Run(const FaultCase& c) {
        SCOPED_TRACE(c.name);
        const std::string dir = m_dir + "/" + c.name;
        const std::string ini = dir + "/linkmeter.ini";
        ASSERT_TRUE(fs::create_directories(dir));
        // Both folders must be reachable, and the case folder writable, for the dropped user.
        ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        c.setup(dir, ini);
        // Taken as root, so State can also read files the user cannot.
        const std::string before = State(ini);
        const std::string outcome = SaveAsUser(ini, c.save);
        // "failed: <message part>" matches a message holding the part.
        const size_t colon = c.outcome.find(':');
        EXPECT_EQ(outcome.substr(0, colon), c.outcome.substr(0, colon)) << outcome;
        if (colon != std::string::npos) {
            EXPECT_NE(outcome.find(c.outcome.substr(colon + 2)), std::string::npos) << outcome;
        }
        EXPECT_EQ(State(ini), c.state.empty() ? before : c.state);
        std::error_code ec;
        // The error_code form is used so that an unreadable folder does not throw here.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
        }
    }

    // Set by FullDisk to its mount point; empty means there is nothing to unmount.
    std::string m_mount;
};

// The start content wherever a case writes a file: one non-default key.
const char kOld[] = "[SHOW]\r\nAlphaOrder=0\r\n";

// The mode is set after writing, so files given mode 0 or 0222 still receive their content as
// root.
void Write(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
}

// Saves the loaded state unchanged.
void Unchanged(TSettings& s) { s.Save(); }
void Changed(TSettings& s) {
    s.CheckEYoWords = true;
    s.Save();
}
// Resets every field while keeping the path, so Save tries to delete the file.
void EveryDefault(TSettings& s) {
    s = TSettings(s.IniFileName);
    s.Save();
}
// Overwrite lets Save write even though the file could not be read first.
void Overwrite(TSettings& s) {
    s.CheckEYoWords = true;
    s.Save(TSettings::UnreadFile::Overwrite);
}

// Save refuses to replace a file it could not read unless told, reports folder or file permissions
// without changing anything, and writes through a symlink into its target.
TEST_F(SettingsSaveFault, NothingIsDestroyed) {
    auto unreadable = [](const std::string&, const std::string& ini) { Write(ini, kOld, 0); };
    auto write_only = [](const std::string&, const std::string& ini) { Write(ini, kOld, 0222); };
    auto fifo = [](const std::string&, const std::string& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0); };
    auto read_only_folder = [](const std::string& dir, const std::string& ini) {
        Write(ini, kOld, 0666);
        ::chmod(dir.c_str(), 0555);
    };
    const FaultCase cases[] = {
        {"unreadable file", unreadable, Unchanged, "unread: Permission denied", ""},
        {"unreadable file, every default", unreadable, EveryDefault, "unread: Permission denied", ""},
        {"write-only file, written over when told", write_only, Overwrite, "saved", "[CHECK]\r\nCheckEYoWords=1\r\n"},
        {"FIFO in the file's place", fifo, Unchanged, "unread: open settings", ""},
        {"FIFO written over when told", fifo, Overwrite, "saved", "[CHECK]\r\nCheckEYoWords=1\r\n"},
        {"read-only folder", read_only_folder, Changed, "failed: does not allow to create a temporary file", ""},
        {"read-only folder, every default", read_only_folder, EveryDefault, "failed: does not allow to delete the file",
         ""},
        {"read-only file", [](const std::string&, const std::string& ini) { Write(ini, kOld, 0444); }, Changed,
         "failed: Permission denied", ""},
        {"symlinked file",
         [](const std::string& dir, const std::string& ini) {
             fs::create_directory(dir + "/real");
             ::chmod((dir + "/real").c_str(), 0777);
             // Save writes through the link: the target gets the merged content and the link stays
             // a link.
             Write(dir + "/real/linkmeter.ini", kOld, 0666);
             fs::create_symlink("real/linkmeter.ini", ini);
         },
         Changed, "saved", "(link) [SHOW]\r\nAlphaOrder=0\r\n\r\n[CHECK]\r\nCheckEYoWords=1\r\n"},
        {"symlinked file, every default",
         [](const std::string& dir, const std::string& ini) {
             // With every default the target is deleted and the link left dangling, which State
             // shows as (link) (none).
             Write(dir + "/target.ini", kOld, 0666);
             fs::create_symlink(dir + "/target.ini", ini);
         },
         EveryDefault, "saved", "(link) (none)"},
    };
    for (const FaultCase& c : cases) Run(c);
    // The folder is named, so the user knows which one must become writable.
    const std::string folder = m_dir + "/read-only folder";
    // The read-only folder case left this folder read-only; saving there again must name it, in
    // quotes, in the message.
    EXPECT_NE(SaveAsUser(folder + "/linkmeter.ini", Changed).find("folder \"" + folder + "\""), std::string::npos);
}

TEST_F(SettingsSaveFault, FullDisk) {
    // Only root may mount, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    m_mount = m_dir + "/disk";
    ASSERT_TRUE(fs::create_directory(m_mount));
    // A 16k tmpfs holds the old file and a filler; mode=0777 lets the dropped user write there.
    ASSERT_EQ(::mount("tmpfs", m_mount.c_str(), "tmpfs", 0, "size=16k,mode=0777"), 0) << std::strerror(errno);
    // The old file takes a block; the rest of the disk is filled.
    auto full_disk = [this](const std::string& dir, const std::string& ini, mode_t folder_mode) {
        Write(ini, kOld, 0666);
        std::ofstream filler(m_mount + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes whole blocks until a write or flush fails, leaving less than a block free.
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
        }
        ::chmod(dir.c_str(), folder_mode);
    };
    // More than the block the old file frees: written in place, it would be cut.
    auto long_list = [](TSettings& s) {
        // 6000 characters need more than one 4096-byte block, so even the old file's freed block
        // would not hold them.
        s.ExclusionFolders = "/" + std::string(6000, 'a') + "/";
        s.Save();
    };
    // With a writable folder the full disk's error is passed on. With a read-only folder, creating
    // the temporary file fails first. In both cases the old file stays.
    const FaultCase cases[] = {
        {"disk/writable folder", [&](const std::string& dir, const std::string& ini) { full_disk(dir, ini, 0777); },
         long_list, "failed: No space left on device", ""},
        {"disk/read-only folder", [&](const std::string& dir, const std::string& ini) { full_disk(dir, ini, 0555); },
         long_list, "failed: does not allow to create a temporary file", ""},
    };
    for (const FaultCase& c : cases) Run(c);
}

}  // namespace
}  // namespace lm
