#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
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
    std::string text;
    Lines entries;
};

TEST(CommaText, Reads) {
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

struct CommaWriteCase {
    Lines entries;
    std::string text;
};

TEST(CommaText, WritesAndReadsBack) {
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
        EXPECT_EQ(CommaTextToList(ListToCommaText(c.entries)), c.entries);
    }
}

// ---- where the settings file lives ----

TEST(IniLocation, FileNameReplacesTheExtension) {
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

struct LocationCase {
    const char* name;
    IniLocationFacts facts;
    std::string expected;
};

TEST(IniLocation, ChoosesTheFolder) {
    const std::string exe = "/opt/lm/linkmeter";
    const std::string beside = "/opt/lm/linkmeter.ini";
    const LocationCase cases[] = {
        {"writable folder", {exe, true, false, "/xdg", "/home/u"}, beside},
        {"existing file wins in a read-only folder", {exe, false, true, "/xdg", "/home/u"}, beside},
        {"read-only folder goes to XDG_CONFIG_HOME", {exe, false, false, "/xdg", "/home/u"}, "/xdg/linkmeter/linkmeter.ini"},
        {"trailing slash of XDG_CONFIG_HOME", {exe, false, false, "/xdg/", "/home/u"}, "/xdg/linkmeter/linkmeter.ini"},
        {"empty XDG_CONFIG_HOME", {exe, false, false, "", "/home/u"}, "/home/u/.config/linkmeter/linkmeter.ini"},
        {"relative XDG_CONFIG_HOME is ignored", {exe, false, false, "cfg", "/home/u"}, "/home/u/.config/linkmeter/linkmeter.ini"},
        {"unset XDG_CONFIG_HOME", {exe, false, false, std::nullopt, "/home/u/"}, "/home/u/.config/linkmeter/linkmeter.ini"},
        {"no home at all", {exe, false, false, std::nullopt, std::nullopt}, beside},
        {"unknown executable", {"", false, false, std::nullopt, "/root"}, "/root/.config/linkmeter/linkmeter.ini"},
    };
    for (const LocationCase& c : cases) {
        EXPECT_EQ(ChooseIniFileName(c.facts), c.expected) << c.name;
    }
}

TEST(IniLocation, ExecutablePathIsTheRunningProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    struct stat named {}, running {};
    ASSERT_EQ(::stat(path.c_str(), &named), 0);
    ASSERT_EQ(::stat("/proc/self/exe", &running), 0);
    EXPECT_EQ(named.st_ino, running.st_ino);
    EXPECT_EQ(named.st_dev, running.st_dev);
}

// ---- the settings file ----

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lm-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_ini = m_dir + "/linkmeter.ini";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        ASSERT_TRUE(out.good());
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Names in the test folder, to show that no temporary file was left behind.
    Lines FolderNames() const {
        Lines names;
        for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TSettings Loaded(const std::string& content) const {
        WriteBytes(m_ini, content);
        TSettings settings(m_ini);
        settings.Load();
        return settings;
    }
    static TSettings AllChanged(const std::string& ini) {
        TSettings s(ini);
        s.AlphaOrder = false;
        s.CheckEYoWords = true;
        s.ExclusionFolders = "/data,\"/my files\"";
        s.InitialFolder = "/site";
        s.RecursiveScan = false;
        s.ShowUnusedAnchors = true;
        s.ShowUnusedFiles = false;
        s.YoEncoding = "Windows-1251";
        return s;
    }

    std::string m_dir;
    std::string m_ini;
};

TEST_F(SettingsFile, DefaultsAndFieldLines) {
    const Lines expected = {
        "AlphaOrder=1",  "CheckEYoWords=0",     "ExclusionFolders=", "InitialFolder=",
        "RecursiveScan=1", "ShowUnusedAnchors=0", "ShowUnusedFiles=1", "YoEncoding=UTF-8",
    };
    EXPECT_EQ(SettingsFieldLines(TSettings(m_ini)), expected);
    EXPECT_EQ(SettingsFieldLines(AllChanged(m_ini)),
              (Lines{"AlphaOrder=0", "CheckEYoWords=1", "ExclusionFolders=/data,\"/my files\"", "InitialFolder=/site",
                     "RecursiveScan=0", "ShowUnusedAnchors=1", "ShowUnusedFiles=0", "YoEncoding=Windows-1251"}));
}

struct ReadCase {
    const char* name;
    std::string content;
    std::function<void(TSettings&)> expect;  // turns the defaults into the expected fields
};

TEST_F(SettingsFile, LoadIsLenient) {
    const ReadCase cases[] = {
        {"names ignore letter case", "[show]\r\nalphaorder=0\r\n", [](TSettings& s) { s.AlphaOrder = false; }},
        {"the key keeps its misspelling", "[SCAN]\r\nRecursiveScan=0\r\n", [](TSettings&) {}},
        {"misspelt key read", "[scan]\r\nresursivescan=0\r\n", [](TSettings& s) { s.RecursiveScan = false; }},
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
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSettings expected(m_ini);
        c.expect(expected);
        EXPECT_EQ(SettingsFieldLines(Loaded(c.content)), SettingsFieldLines(expected));
    }
}

TEST_F(SettingsFile, LoadGivesDefaultsForMissingKeysAndKeepsFieldsWithoutFile) {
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

TEST_F(SettingsFile, LoadFailsWhenTheFileCannotBeRead) {
    // A regular file that opens but fails to read, even for root: offset 0 of
    // the process's own memory is never mapped.
    TSettings settings("/proc/self/mem");
    EXPECT_THROW(settings.Load(), std::runtime_error);
}

struct WriteCase {
    const char* name;
    std::function<void(TSettings&)> change;
    std::string bytes;
};

TEST_F(SettingsFile, SaveWritesExactBytes) {
    const WriteCase cases[] = {
        {"every field changed",
         [](TSettings& s) { s = AllChanged(s.IniFileName); },
         "[SHOW]\r\nAlphaOrder=0\r\n\r\n"
         "[CHECK]\r\nCheckEYoWords=1\r\nExclusionFolders=/data,\"/my files\"\r\nShowUnusedAnchors=1\r\n"
         "ShowUnusedFiles=0\r\nYoEncoding=Windows-1251\r\n\r\n"
         "[SCAN]\r\nInitialFolder=/site/\r\nResursiveScan=0\r\n"},
        {"sections in the order of their first key",
         [](TSettings& s) {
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
        // An older file with other keys and comments is replaced as a whole.
        WriteBytes(m_ini, "; old\r\n[SHOW]\r\nAlphaOrder=0\r\nUnknown=1\r\n[OTHER]\r\nx=y\r\n");
        TSettings settings(m_ini);
        c.change(settings);
        settings.Save();
        EXPECT_EQ(ReadBytes(m_ini), c.bytes);
        EXPECT_EQ(FolderNames(), Lines{"linkmeter.ini"});
    }
}

TEST_F(SettingsFile, SavedSettingsReadBack) {
    TSettings saved = AllChanged(m_ini);
    saved.ExclusionFolders = ListToCommaText({"/a", "", "/with \"quote\"", "/b,c"});
    saved.Save();
    TSettings loaded(m_ini);
    loaded.Load();
    saved.InitialFolder = "/site/";
    EXPECT_EQ(SettingsFieldLines(loaded), SettingsFieldLines(saved));
    EXPECT_EQ(CommaTextToList(loaded.ExclusionFolders), (Lines{"/a", "", "/with \"quote\"", "/b,c"}));
}

TEST_F(SettingsFile, StartFolderKeepsItsBlanksAndQuotesThroughSaveAndLoad) {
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
        EXPECT_EQ(loaded.InitialFolder, c.folder);
    }
    EXPECT_EQ(QuoteIniValue("\"x\""), "\"\"x\"\"");
    EXPECT_EQ(QuoteIniValue("'"), "'");
    EXPECT_EQ(QuoteIniValue("a\t"), "\"a\t\"");
    EXPECT_EQ(QuoteIniValue(""), "");
}

TEST_F(SettingsFile, SaveWithEveryDefaultLeavesNoFile) {
    TSettings settings(m_ini);
    settings.Save();
    EXPECT_EQ(FolderNames(), Lines{});

    WriteBytes(m_ini, "[SHOW]\r\nAlphaOrder=0\r\n");
    settings.Save();
    EXPECT_EQ(FolderNames(), Lines{});
}

TEST_F(SettingsFile, SaveCreatesTheMissingFolder) {
    TSettings settings(m_dir + "/config/linkmeter/linkmeter.ini");
    settings.AlphaOrder = false;
    settings.Save();
    EXPECT_EQ(ReadBytes(settings.IniFileName), "[SHOW]\r\nAlphaOrder=0\r\n");
}

TEST_F(SettingsFile, FailedSaveThrowsAndKeepsTheOldFile) {
    WriteBytes(m_ini, "[SHOW]\r\nAlphaOrder=0\r\n");
    WriteBytes(m_dir + "/plain", "not a folder");
    ASSERT_TRUE(fs::create_directory(m_dir + "/folder.ini"));

    {
        SCOPED_TRACE("folder path is a file");
        TSettings settings(m_dir + "/plain/linkmeter.ini");
        settings.AlphaOrder = false;
        EXPECT_THROW(settings.Save(), std::runtime_error);
    }
    {
        SCOPED_TRACE("settings path is a folder");
        TSettings settings(m_dir + "/folder.ini");
        settings.AlphaOrder = false;
        EXPECT_THROW(settings.Save(), std::runtime_error);
        EXPECT_THROW(TSettings(m_dir + "/folder.ini").Save(), std::runtime_error);  // cannot be deleted either
    }
    {
        SCOPED_TRACE("write cut short");
        // A file size limit makes the write itself fail, whoever runs the test.
        struct LimitFileSize {
            rlimit old{};
            void (*old_handler)(int) = nullptr;
            LimitFileSize() {
                ::getrlimit(RLIMIT_FSIZE, &old);
                old_handler = std::signal(SIGXFSZ, SIG_IGN);
                rlimit small = old;
                small.rlim_cur = 16;
                ::setrlimit(RLIMIT_FSIZE, &small);
            }
            ~LimitFileSize() {
                ::setrlimit(RLIMIT_FSIZE, &old);
                std::signal(SIGXFSZ, old_handler);
            }
        };
        const TSettings settings = AllChanged(m_ini);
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
        EXPECT_TRUE(threw);
    }
    EXPECT_EQ(ReadBytes(m_ini), "[SHOW]\r\nAlphaOrder=0\r\n");
    EXPECT_EQ(FolderNames(), (Lines{"folder.ini", "linkmeter.ini", "plain"}));
}

// Saves the settings, changed or not, in a child process that gives root up
// first, since file permissions do not bind root. 0 when the save succeeded,
// 1 when it threw.
int SaveAsUser(const std::string& ini, bool changed) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        try {
            TSettings settings(ini);
            settings.CheckEYoWords = changed;
            settings.Save();
        } catch (const std::exception&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsFile, SaveWritesInPlaceWhenOnlyTheFolderIsReadOnly) {
    // A file the user may write, in a folder the user may not: the settings
    // must still reach the file, and saving every default must empty it.
    const std::string folder = m_dir + "/locked";
    const std::string ini = folder + "/linkmeter.ini";
    ASSERT_TRUE(fs::create_directory(folder));
    WriteBytes(ini, "[SHOW]\r\nAlphaOrder=0\r\nUnknown=1\r\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
    EXPECT_EQ(SaveAsUser(ini, true), 0);
    EXPECT_EQ(ReadBytes(ini), "[CHECK]\r\nCheckEYoWords=1\r\n");
    EXPECT_EQ(SaveAsUser(ini, false), 0);
    EXPECT_EQ(ReadBytes(ini), "");
    TSettings loaded(ini);
    loaded.Load();
    EXPECT_EQ(SettingsFieldLines(loaded), SettingsFieldLines(TSettings(ini)));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no temporary file left
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}

TEST_F(SettingsFile, SaveRefusesAReadOnlyFile) {
    WriteBytes(m_ini, "[SHOW]\r\nAlphaOrder=0\r\n");
    ASSERT_EQ(::chmod(m_ini.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m_dir.c_str(), 0777), 0);  // only the file says no
    EXPECT_EQ(SaveAsUser(m_ini, true), 1);
    EXPECT_EQ(ReadBytes(m_ini), "[SHOW]\r\nAlphaOrder=0\r\n");
}

}  // namespace
}  // namespace lm
