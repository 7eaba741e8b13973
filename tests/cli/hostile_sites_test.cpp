// Sites a new user's odd folder could hold, run through the real
// linkmeter-cli: every command must end in time with the right report or a
// clear error, and leave every file of the site exactly as it was.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/cli_run.h"
#include "support/temp_site.h"
#include "support/tree_digest.h"

namespace lm {
namespace {

using Args = std::vector<std::string>;
using test::CliResult;
using test::TempSite;

// Every run in this file executes the binary at this path, which comes from the LINKMETER_CLI
// macro.
const std::string kCli = LINKMETER_CLI;

// Replaces each match from left to right. After a replacement the search goes on past the inserted
// text, so a `to` that contains `from` is not replaced again. The tests use it to turn the
// temporary root into "SITE/", so expected reports do not depend on where the site was made.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) text.replace(p, from.size(), to);
    return text;
}

// Every line gets its own "\n", the last one included, which is how the CLI's reports end:
// Joined({"a", "", "b"}) gives "a\n\nb\n".
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Deterministic noise: the same bytes on every machine.
std::string Noise(size_t size, uint32_t seed) {
    // Each byte comes from one linear congruential step on the 32-bit seed and takes the top 8
    // bits of the new state. Unsigned overflow wraps, so the stream is fixed for a given seed and
    // differs between seeds.
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return bytes;
}

// Used only to label failures. Arguments are joined by single spaces without quoting, so tabs and
// odd bytes in names show raw.
std::string CommandLine(const Args& args) {
    std::string shown = "linkmeter-cli";
    for (const std::string& a : args) shown += " " + a;
    return shown;
}

// One run of the CLI whose outcome is checked: it ended in time, by itself,
// with a status the CLI documents, and a failure says so on one line.
CliResult RunChecked(const Args& args, const test::CliRunOptions& options = {}) {
    // Every expectation inside this call is labelled with the command, so a failure names the run
    // that caused it.
    SCOPED_TRACE(CommandLine(args));
    CliResult r = test::RunCli(kCli, args, options);
    EXPECT_FALSE(r.TimedOut) << "hung";
    // 0, 1 and 2 are the only accepted statuses. Any other status fails the test and prints
    // stderr.
    EXPECT_TRUE(r.Status == 0 || r.Status == 1 || r.Status == 2) << "status " << r.Status << "\n" << r.Err;
    // With status 2, stderr must be exactly one line ending in a newline.
    if (r.Status == 2) {
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    } else {
        // Only the folders `pages` could not read go to stderr without a failing status.
        std::string other;
        // Walks stderr line by line. When no newline is left, find gives npos and min clamps the
        // end to the size, so a last line without a newline is still checked. A trailing newline
        // ends the loop without an extra empty line.
        for (size_t from = 0, end; from < r.Err.size(); from = end + 1) {
            end = std::min(r.Err.find('\n', from), r.Err.size());
            const std::string line = r.Err.substr(from, end - from);
            // A line that begins "Не удалось прочитать " is allowed only with status 1. With
            // status 0, every stderr line, that one included, is collected and fails the test.
            if (r.Status != 1 || !line.starts_with("Не удалось прочитать ")) other += line + "\n";
        }
        EXPECT_EQ(other, "");
    }
    return r;
}

struct Expected {
    int Status;
    // Compared with stdout after the root, trailing slash included, has been rewritten as "SITE/".
    std::string Out;  // the site's root written "SITE/"
};

// Runs each command over the site, compares status and whole output where
// one is given, and shows that the tree under `root` is unchanged afterwards.
void RunAndCompare(const std::string& root, const std::vector<std::pair<Args, std::optional<Expected>>>& runs) {
    // The digest is taken before the first run, so a change made by any command in the list shows
    // at the end, not only a change by the last one.
    const test::TreeDigest before = test::DigestTree(root);
    for (const auto& [args, expected] : runs) {
        const CliResult r = RunChecked(args);
        // A run without Expected still goes through RunChecked, so it must end in time with a
        // documented status. Only its output is left uncompared.
        if (!expected) continue;
        SCOPED_TRACE(CommandLine(args));
        EXPECT_EQ(r.Status, expected->Status);
        EXPECT_EQ(ReplaceAll(r.Out, root, "SITE/"), expected->Out);
    }
    // The list of differences must be empty; any file created, removed or changed under root
    // appears in it.
    EXPECT_EQ(test::DigestDifferences(before, test::DigestTree(root)), std::vector<std::string>{});
}

const std::string kNoLinks = "Страница не содержит никаких ссылок.\n";
const std::string kAllClear = "Проверка целостности нарушений не выявила.\n";

// Each page holds bytes a plain text reader could take wrongly: a NUL, a Ctrl-Z, lone CRs, invalid
// UTF-8, and file names with a tab or a non-UTF-8 byte. The full output of every command is
// compared.
TEST(HostileSite, OddBytesInPagesAndNames) {
    TempSite site;
    site.Write("a.htm", "<html>a</html>");
    site.Write("b.htm", "<html>b</html>");
    // A NUL byte is just a byte of the line.
    site.Write("nul.htm", std::string("<a href=\"a.htm\">x</a>\0<a href=\"b.htm\">y</a>\n", 44));
    // A Ctrl-Z ends the page: what follows is never read.
    site.Write("ctrlz.htm", "<a href=\"a.htm\">\n\x1a<a href=\"gone.htm\">\n");
    // CR alone, CR LF and LF all end lines.
    site.Write("cr.htm", "<a href=\"a.htm\">\r<a href=\"b.htm#top\">\r\n<img src=\"c.gif\">\n<a name=\"top\">");
    // nul.htm was written with an explicit length of 44, because a string built from a char
    // pointer stops at the NUL; 44 is also its size in the sizes report.
    site.Write("bad-utf8.htm", "<a href=\"\xff\xfe.htm\">\xc3\x28 ошибочные слова: еще\xff</a>\n");
    // Names with 0xff or a tab appear byte for byte in the pages, check and links outputs below,
    // with no escaping.
    site.Write("odd\xff.htm", "<a name=\"top\">\n");
    site.Write("tab\tname.htm", "<a href=\"nul.htm\">\n");
    const std::string& root = site.Root();
    // In check, b.htm#top is broken because b.htm has no anchor named top, and cr.htm's own top is
    // then unused. a.htm, b.htm and nul.htm are absent from the unreferenced files, since nul.htm
    // links to both and tab\tname.htm links to nul.htm. In sizes, 278 bytes over eight pages
    // average 34.75 bytes, shown as 0.03 kB; the 14-byte minimum shows as 0.01 and cr.htm's 71
    // bytes as 0.07.
    RunAndCompare(root, {
        {{"pages", root},
         Expected{0, "a.htm\nb.htm\nbad-utf8.htm\ncr.htm\nctrlz.htm\nnul.htm\nodd\xff.htm\ntab\tname.htm\n"}},
        {{"check", "--unused-anchors", root},
         Expected{1, Joined({"Недействительные ссылки страницы SITE/bad-utf8.htm", "- \xff\xfe.htm", "",
                             "Несуществующие ресурсы страницы SITE/cr.htm", "- c.gif", "",
                             "Недействительные ссылки страницы SITE/cr.htm", "- b.htm#top", "",
                             "Неиспользуемые якори страницы SITE/cr.htm", "+ top", "",
                             "Неиспользуемые якори страницы SITE/odd\xff.htm", "+ top", "",
                             "Файлы, на которые нет ссылок вообще", "+ SITE/bad-utf8.htm", "+ SITE/cr.htm",
                             "+ SITE/ctrlz.htm", "+ SITE/odd\xff.htm", "+ SITE/tab\tname.htm"})}},
        {{"sizes", root},
         Expected{0, Joined({"a.htm\t14", "b.htm\t14", "bad-utf8.htm\t63", "cr.htm\t71", "ctrlz.htm\t38",
                             "nul.htm\t44", "odd\xff.htm\t15", "tab\tname.htm\t19", "", "Размеры страниц в кбайтах:",
                             "– минимальный: 0.01;", "– средний: 0.03;", "– максимальный: 0.07."})}},
        {{"yo", "--doubtful", root},
         Expected{1, Joined({"Ошибочные слова с буквой «ё» на странице SITE/bad-utf8.htm", "- еще"})}},
        {{"links", root + "nul.htm"}, Expected{0, Joined({"Ссылки на ресурсы", "a.htm", "b.htm"})}},
        {{"links", root + "ctrlz.htm"}, Expected{0, Joined({"Ссылки на ресурсы", "a.htm"})}},
        {{"links", root + "cr.htm"},
         Expected{0, Joined({"Подгружаемые ресурсы", "c.gif", "", "Ссылки на ресурсы", "a.htm", "b.htm#top", "",
                             "Внутристраничные якори", "top"})}},
        {{"links", root + "bad-utf8.htm"}, Expected{0, Joined({"Ссылки на ресурсы", "\xff\xfe.htm"})}},
        {{"links", root + "tab\tname.htm"}, Expected{0, Joined({"Ссылки на ресурсы", "nul.htm"})}},
    });
}

// No expected output is given except for pages. Every other command need only end properly and
// leave the three files unchanged.
TEST(HostileSite, BinaryNoise) {
    // Noise, and noise strewn with the starts of tags so the extractor works
    // on half-made tags and quotes.
    TempSite site;
    // 256 KiB of noise from seed 1; tags.htm starts from seed 2, so the two pages differ.
    site.Write("noise.htm", Noise(256 * 1024, 1));
    std::string tags = Noise(256 * 1024, 2);
    const std::string pieces[] = {"<a href=\"", "<img src='", "<A NAME=", "<form name=\"", "\">", "<!--", "-->", "#"};
    // Puts a piece every 97 bytes, cycling through the eight pieces. Stopping 16 bytes before the
    // end keeps the longest piece (12 bytes) inside the buffer. Replacing a span of equal length
    // keeps the size at 256 KiB. Offsets 0 to 262,094 give 2,703 pieces.
    for (size_t at = 0, k = 0; at + 16 < tags.size(); at += 97, ++k) {
        const std::string& piece = pieces[k % std::size(pieces)];
        tags.replace(at, piece.size(), piece);
    }
    site.Write("tags.htm", tags);
    site.Write("noise.asp", Noise(4096, 3));
    const std::string& root = site.Root();
    // noise.asp is listed among the pages alongside the two .htm files.
    RunAndCompare(root, {
        {{"pages", root}, Expected{0, "noise.asp\nnoise.htm\ntags.htm\n"}},
        {{"check", "--unused-anchors", root}, std::nullopt},
        {{"sizes", root}, std::nullopt},
        {{"yo", "--doubtful", root}, std::nullopt},
        {{"yo", "--encoding", "windows-1251", root}, std::nullopt},
        {{"links", root + "noise.htm"}, std::nullopt},
        {{"links", "--natural-order", root + "tags.htm"}, std::nullopt},
    });
}

TEST(HostileSite, SpecialFilesAndSymbolicLinks) {
    TempSite site;
    const std::string& root = site.Root();
    // index.htm links to a FIFO, a socket, a dangling link and, with a trailing slash, a link that
    // leads to a folder; the FIFO is also loaded as an image.
    site.Write("index.htm",
               "<a href=\"fifo.htm\">f</a><a href=\"sock.htm\">s</a><a href=\"gone.htm\">g</a>"
               "<a href=\"folder.htm/\">d</a>\n<img src=\"fifo.htm\">еще\n");
    // Opening a FIFO for reading blocks until a writer appears. links on it must still end, and
    // must report no links.
    site.MakeFifo("fifo.htm");
    site.MakeSocket("sock.htm");
    site.Symlink("nowhere.htm", "gone.htm");  // dangling
    site.Write("real/in.htm", "<a href=\"../index.htm\">");
    site.Symlink("real", "folder.htm");  // a link named like a page that leads to a folder
    // The loop folder holds cycles: up leads to loop's parent, root leads to the site itself, and
    // tob and toa lead to each other. pages lists nothing under loop/, so none of these linked
    // folders is followed.
    site.MakeDir("loop/a");
    site.MakeDir("loop/b");
    site.Symlink("..", "loop/up");
    site.Symlink(root, "loop/root");
    site.Symlink("../b", "loop/a/tob");
    site.Symlink("../a", "loop/b/toa");
    // check reports folder.htm/ and gone.htm as broken but not fifo.htm or sock.htm. In sizes the
    // FIFO, the socket and the dangling link count as 0 bytes. 127 + 23 bytes over five pages
    // average 30 bytes, so 0.03 kB, and the 127-byte maximum is 0.12 kB. links on the dangling
    // link or the folder link ends with status 2 and no stdout. --no-recursive drops real/in.htm.
    RunAndCompare(root, {
        // real/ is listed once, under its own path, not again under the link folder.htm.
        {{"pages", root}, Expected{0, "fifo.htm\ngone.htm\nindex.htm\nreal/in.htm\nsock.htm\n"}},
        {{"check", "--unused-anchors", root},
         Expected{1, Joined({"Недействительные ссылки страницы SITE/index.htm", "- folder.htm/", "- gone.htm", "",
                             "Файлы, на которые нет ссылок вообще", "+ SITE/real/in.htm"})}},
        {{"sizes", root},
         Expected{0, Joined({"fifo.htm\t0", "gone.htm\t0", "index.htm\t127", "real/in.htm\t23", "sock.htm\t0", "",
                             "Размеры страниц в кбайтах:", "– минимальный: 0.00;", "– средний: 0.03;",
                             "– максимальный: 0.12."})}},
        {{"yo", root}, Expected{1, Joined({"Ошибочные слова с буквой «ё» на странице SITE/index.htm", "- еще"})}},
        {{"links", root + "fifo.htm"}, Expected{0, kNoLinks}},
        {{"links", root + "sock.htm"}, Expected{0, kNoLinks}},
        {{"links", root + "gone.htm"}, Expected{2, ""}},
        {{"links", root + "folder.htm"}, Expected{2, ""}},
        {{"pages", "--no-recursive", root}, Expected{0, "fifo.htm\ngone.htm\nindex.htm\nsock.htm\n"}},
    });
}

TEST(HostileSite, ThreeHundredNestedFolders) {
    TempSite site;
    std::string deep, up;
    // After the loop, deep is "d/" 300 times (600 characters), and up climbs the same 300 levels
    // back to the root.
    for (int level = 0; level < 300; ++level) {
        deep += "d/";
        up += "../";
    }
    // Each page's anchor is the target of the other page's link, so check finds nothing.
    site.Write("index.htm", "<a href=\"" + deep + "deep.htm#end\">down</a><a name=\"top\">");
    site.Write(deep + "deep.htm", "<a href=\"" + up + "index.htm#top\">up</a><a name=\"end\">");
    const std::string& root = site.Root();
    RunAndCompare(root, {
        {{"pages", root}, Expected{0, deep + "deep.htm\nindex.htm\n"}},
        {{"check", "--unused-anchors", root}, Expected{0, kAllClear}},
        {{"sizes", root}, std::nullopt},
        {{"yo", root}, Expected{0, ""}},
        {{"links", root + deep + "deep.htm"},
         Expected{0, Joined({"Ссылки на ресурсы", up + "index.htm#top", "", "Внутристраничные якори", "end"})}},
    });
}

TEST(HostileSite, NothingSkippedSilently) {
    TempSite site;
    const std::string& root = site.Root();
    site.Write("index.htm", "<a href=\"locked/in.htm\">еще\n");
    site.Write("locked/in.htm", "");
    site.Write("closed.htm", "<a href=\"index.htm\">\n");
    // Root reads everything: the commands run as nobody, who needs to enter the site.
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    // The locked folder cannot be listed, so in.htm never enters the pages and index.htm's link to
    // it is broken. closed.htm is listed, but its contents cannot be read.
    ASSERT_EQ(::chmod(site.Path("locked").c_str(), 0), 0);
    ASSERT_EQ(::chmod(site.Path("closed.htm").c_str(), 0), 0);
    // For check, yo and sizes these lines start stdout, locked first, followed by a blank line.
    // For pages they go to stderr, which RunChecked allows with status 1.
    const std::string locked = "Не удалось прочитать SITE/locked: Permission denied";
    const std::string closed = "Не удалось прочитать SITE/closed.htm: Permission denied";
    // index.htm is unreferenced because closed.htm, the only page linking to it, could not be
    // read. Sizes still count closed.htm at 21 bytes: 21 and 31 give 0.02 and 0.03 kB, and their
    // 26-byte average gives 0.03.
    const std::pair<Args, Expected> runs[] = {
        {{"pages", root}, {1, "closed.htm\nindex.htm\n"}},
        {{"check", root},
         {1, Joined({locked, closed, "", "Недействительные ссылки страницы SITE/index.htm", "- locked/in.htm", "",
                     "Файлы, на которые нет ссылок вообще", "+ SITE/closed.htm", "+ SITE/index.htm"})}},
        {{"yo", root}, {1, Joined({locked, closed, "", "Ошибочные слова с буквой «ё» на странице SITE/index.htm", "- еще"})}},
        {{"sizes", root},
         {1, Joined({locked, closed, "", "closed.htm\t21", "index.htm\t31", "", "Размеры страниц в кбайтах:",
                     "– минимальный: 0.02;", "– средний: 0.03;", "– максимальный: 0.03."})}},
        {{"links", root + "closed.htm"}, {1, Joined({closed})}},
    };
    test::CliRunOptions nobody;
    nobody.AsNobody = true;
    for (const auto& [args, expected] : runs) {
        const CliResult r = RunChecked(args, nobody);
        SCOPED_TRACE(CommandLine(args));
        EXPECT_EQ(r.Status, expected.Status);
        EXPECT_EQ(ReplaceAll(r.Out, root, "SITE/"), expected.Out);
    }
    const CliResult json = RunChecked({"check", "--format", "json", root}, nobody);
    // The JSON finding for the folder has kind "unreadable" and page "locked", relative and
    // without a slash. The search includes the exact indentation of the printed JSON.
    EXPECT_NE(json.Out.find("\"kind\": \"unreadable\",\n      \"page\": \"locked\""), std::string::npos) << json.Out;
    ::chmod(site.Path("locked").c_str(), 0755);
}

// A page over the size limit is told by its size alone and never read: one
// line in the place of an unreadable page, its own bytes still in the sizes,
// and nothing that it loads or links to. The page is sparse: 1 MB and a byte
// cost no disk.
TEST(HostileSite, PageOverTheSizeLimitIsNotRead) {
    TempSite site;
    const std::string& root = site.Root();
    site.Write("index.htm", "<a href=\"big.htm\">еще\n");
    const std::string big = site.Write("big.htm", "<img src=\"pic.gif\"> еще\n");
    // 1 << 20 plus one gives 1,048,577 bytes, one byte over a 1 MB limit. truncate extends the
    // file past its text with zero bytes.
    ASSERT_EQ(::truncate(big.c_str(), (1 << 20) + 1), 0);
    site.Write("pic.gif", "GIF89a");
    TempSite settings;
    // The limit can also come from the settings file, written with CRLF line ends; the same check
    // output is expected for both.
    const std::string ini = settings.Write("limit.ini", "[SCAN]\r\nMaxPageSizeMB=1\r\n");
    const std::string too_large = "Страница слишком велика для проверки: SITE/big.htm (1048577 байт)";
    const Args limit = {"--max-page-size", "1"};
    // The command, the limit, then the rest.
    const auto with = [](const Args& options, Args args) {
        args.insert(args.begin() + 1, options.begin(), options.end());
        return args;
    };
    // pic.gif is unreferenced because big.htm, the only page that loads it, is never read.
    // index.htm is unreferenced because no page links to it.
    const std::string check = Joined({too_large, "", "Файлы, на которые нет ссылок вообще", "+ SITE/index.htm",
                                      "+ SITE/pic.gif"});
    // 25 and 1,048,577 bytes average 524,301 bytes, which is 512.01 kB. The maximum shows as
    // 1024.00 because the one extra byte rounds away.
    const std::string sizes = Joined({too_large, "", "big.htm\t1048577", "index.htm\t25", "", "Размеры страниц в кбайтах:",
                                      "– минимальный: 0.02;", "– средний: 512.01;", "– максимальный: 1024.00."});
    // With a limit of 2 the page is read: pic.gif is referenced and no too-large line appears.
    RunAndCompare(root, {
        {with(limit, {"check", root}), Expected{1, check}},
        {with(limit, {"check", "--html5", root}), Expected{1, check}},
        {{"check", "--settings", ini, root}, Expected{1, check}},
        {with(limit, {"sizes", root}), Expected{1, sizes}},
        {with(limit, {"yo", root}),
         Expected{1, Joined({too_large, "", "Ошибочные слова с буквой «ё» на странице SITE/index.htm", "- еще"})}},
        {with(limit, {"links", big}), Expected{1, too_large + "\n"}},
        {with(limit, {"links", "--html5", big}), Expected{1, too_large + "\n"}},
        // Under the default limit the same page is read.
        {{"links", big}, Expected{0, "Подгружаемые ресурсы\npic.gif\n"}},
        {{"check", "--max-page-size", "2", root}, Expected{1, Joined({"Файлы, на которые нет ссылок вообще",
                                                                      "+ SITE/index.htm"})}},
    });
    const CliResult json = RunChecked(with(limit, {"check", "--format", "json", root}));
    // The JSON records the limit in force. The page is a page-too-large finding with a null line
    // and its byte count as the entry string, counted once in the summary.
    EXPECT_NE(json.Out.find("\"max_page_size_mb\": 1,"), std::string::npos) << json.Out;
    EXPECT_NE(json.Out.find("{\n      \"kind\": \"page-too-large\",\n      \"page\": \"big.htm\",\n      \"line\": null,\n"
                            "      \"entry\": \"1048577\"\n    }"),
              std::string::npos)
        << json.Out;
    EXPECT_NE(json.Out.find("\"page-too-large\": 1,"), std::string::npos) << json.Out;

    // Anything but a whole number of megabytes from 1 is a usage error.
    for (const std::string bad : {"0", "-1", "1.5", "1M", "x", "2147483648", " 1"}) {
        SCOPED_TRACE(bad);
        const CliResult r = RunChecked({"check", "--max-page-size", bad, root});
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err, "linkmeter-cli: invalid page size \"" + bad + "\"; use a whole number of megabytes from 1\n");
    }
}

TEST(HostileSite, TwoThousandPagesPastThePathLimit) {
    // Built a folder at a time relative to the last: the whole path is too long to name in one call.
    TempSite site;
    // Each level adds "dd/" to deep, so after 2001 levels it is 6,003 characters.
    constexpr int kLevels = 2001;
    // fd always refers to the deepest folder so far. Each level creates p.htm and dd through it,
    // opens dd, and closes the old descriptor, so no call ever names more than one path part.
    int fd = ::open(site.Root().c_str(), O_RDONLY | O_DIRECTORY);
    std::string expected, deep;
    for (int level = 0; level < kLevels; ++level) {
        // Checks the descriptor opened at the previous level, or the root on the first pass.
        ASSERT_GE(fd, 0);
        const int page = ::openat(fd, "p.htm", O_WRONLY | O_CREAT, 0644);
        // "<p>" is 3 bytes and "еще" is 6 bytes in UTF-8, so 9 in total.
        ASSERT_EQ(::write(page, "<p>еще", 9), 9);
        ::close(page);
        expected += deep + "p.htm\n";
        deep += "dd/";
        ASSERT_EQ(::mkdirat(fd, "dd", 0755), 0);
        const int next = ::openat(fd, "dd", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    ::close(fd);
    // The deepest folder's full path is longer than PATH_MAX, so the CLI cannot name it in one
    // call either.
    ASSERT_GT(deep.size() + site.Root().size(), size_t(PATH_MAX));
    std::sort(expected.begin(), expected.end());  // compared as sorted bytes: the order is not the point
    CliResult pages = RunChecked({"pages", site.Root()});
    EXPECT_EQ(pages.Status, 0);
    std::sort(pages.Out.begin(), pages.Out.end());
    // On failure only the line count is printed, since the output runs to megabytes.
    EXPECT_TRUE(pages.Out == expected) << "lines: " << std::count(pages.Out.begin(), pages.Out.end(), '\n');
    // Every page is read: each has its word, and none is reported unreadable.
    const CliResult yo = RunChecked({"yo", site.Root()});
    EXPECT_EQ(yo.Status, 1);
    // Each page gives a header line and a word line, with a blank line between reports: 3 × 2001 −
    // 1 = 6,002 newlines.
    EXPECT_EQ(std::count(yo.Out.begin(), yo.Out.end(), '\n'), 3 * kLevels - 1);
    EXPECT_EQ(yo.Out.find("Не удалось"), std::string::npos);
    // Removed the way it was built.
    EXPECT_EQ(std::system(("rm -rf '" + site.Root() + "'").c_str()), 0);
}

TEST(HostileSite, FolderOfAHundredThousandEntries) {
    // 10,000 pages, each loading nine images and linking to the next page:
    // everything is referenced, so the whole check has one line to say.
    TempSite site(/*in_memory=*/true);
    // The folder ends up with 10,000 pages and 90,000 one-byte images, 100,000 entries in all.
    const std::string folder = site.MakeDir("many") + "/";
    constexpr int kPages = 10000;
    // Zero-padded to five digits (p00000.htm to p09999.htm, i00000.gif to i89999.gif), which fits
    // the 32-byte buffer and makes name order match number order.
    auto name = [](const char* prefix, int n, const char* ext) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s%05d%s", prefix, n, ext);
        return std::string(buffer);
    };
    std::string expected_pages;
    for (int p = 0; p < kPages; ++p) {
        // (p + 1) % kPages makes the last page link back to p00000.htm, so every page, the first
        // included, has a link to it.
        std::string page = "<a href=\"" + name("p", (p + 1) % kPages, ".htm") + "\">next</a>\n";
        for (int i = 0; i < 9; ++i) {
            const std::string image = name("i", p * 9 + i, ".gif");
            page += "<img src=\"" + image + "\">\n";
            std::ofstream(folder + image).put('x');
        }
        std::ofstream(folder + name("p", p, ".htm")) << page;
        expected_pages += "many/" + name("p", p, ".htm") + "\n";
    }
    const std::string& root = site.Root();
    RunAndCompare(root, {
        {{"pages", root}, Expected{0, expected_pages}},
        {{"check", root}, Expected{0, kAllClear}},
        {{"yo", root}, Expected{0, ""}},
    });
    // Over many/ alone: 10,000 page lines, then a blank line, the header and three statistics
    // lines, 10,005 lines in all.
    const CliResult sizes = RunChecked({"sizes", root + "many"});
    EXPECT_EQ(sizes.Status, 0);
    EXPECT_EQ(std::count(sizes.Out.begin(), sizes.Out.end(), '\n'), kPages + 5);
    EXPECT_TRUE(sizes.Out.starts_with("p00000.htm\t246\n")) << sizes.Out.substr(0, 100);
}

TEST(HostileSite, EncodingOptionInAnyLetterCase) {
    TempSite site;
    site.Write("cp1251.htm", "<p>\xc5\xf9\xe5 \xf0\xe0\xe7</p>\n");  // "Еще раз" in Windows-1251
    const std::string found = Joined({"Ошибочные слова с буквой «ё» на странице SITE/cp1251.htm", "- Еще"});
    // Letter case of the encoding name does not matter. Read as UTF-8, the bytes are not a word,
    // so nothing is found and the status is 0.
    const std::pair<const char*, Expected> cases[] = {
        {"windows-1251", {1, found}}, {"Windows-1251", {1, found}}, {"WINDOWS-1251", {1, found}},
        {"wInDoWs-1251", {1, found}}, {"utf-8", {0, ""}},           {"UTF-8", {0, ""}},
    };
    for (const auto& [encoding, expected] : cases) {
        SCOPED_TRACE(encoding);
        const CliResult r = RunChecked({"yo", "--encoding", encoding, site.Root()});
        EXPECT_EQ(r.Status, expected.Status);
        EXPECT_EQ(ReplaceAll(r.Out, site.Root(), "SITE/"), expected.Out);
    }
    // settings prints the name in one fixed spelling, Windows-1251, whatever case was given.
    const CliResult settings = RunChecked({"settings", "--encoding", "WINDOWS-1251"});
    EXPECT_NE(settings.Out.find("\nYoEncoding=Windows-1251\n"), std::string::npos) << settings.Out;
    // An encoding outside the accepted set is a usage error.
    EXPECT_EQ(RunChecked({"yo", "--encoding", "windows-1252", site.Root()}).Status, 2);
}

// Expected output of the settings command: each name=value in this fixed order with these
// defaults. An entry in changed replaces the value of the field with exactly that name; a name not
// in the list is ignored.
std::string SettingsLines(const std::vector<std::pair<std::string, std::string>>& changed) {
    std::vector<std::pair<std::string, std::string>> fields = {
        {"AlphaOrder", "1"},
        {"CheckEYoWords", "0"},
        {"CheckExternalLinks", "0"},
        {"CheckExternalFragments", "0"},
        {"ExclusionFolders", ""},
        {"SuggestFixes", "0"},
        {"SourceFolders", ""},
        {"InitialFolder", ""},
        {"ResursiveScan", "1"},
        {"Html5Reading", "0"},
        {"MaxPageSizeMB", "256"},
        {"ShowUnusedAnchors", "0"},
        {"ShowUnusedFiles", "1"},
        {"YoEncoding", "UTF-8"},
        {"SiteUrl", ""},
        {"Hosting", "files"},
    };
    for (auto& [name, value] : fields)
        for (const auto& [changed_name, changed_value] : changed)
            if (name == changed_name) value = changed_value;
    std::string text;
    for (const auto& [name, value] : fields) text += name + "=" + value + "\n";
    return text;
}

TEST(HostileSettings, OddFilesReadAsFarAsTheyMakeSense) {
    TempSite site;
    // 6 MiB of ';' with a newline every 1000 bytes, about 6,290 lines before any section. It is
    // followed by a real section and a key 1 MiB long.
    std::string huge(6 * 1024 * 1024, ';');
    for (size_t at = 1000; at < huge.size(); at += 1000) huge[at] = '\n';
    huge += "\n[CHECK]\nShowUnusedFiles=0\n" + std::string(1024 * 1024, 'x') + "=long key\n";
    std::string many;
    // "/x/0/,/x/1/,…": a comma before every entry but the first.
    for (int i = 0; i < 10000; ++i) many += (i ? ",/x/" : "/x/") + std::to_string(i) + "/";
    struct Case {
        const char* name;
        std::string bytes;
        std::string lines;
    };
    // Binary noise leaves every default. A BOM before the first section header does not hide it.
    // With one-quote values, InitialFolder gets a slash appended and ExclusionFolders keeps the
    // quote, while YoEncoding and CheckEYoWords keep their defaults.
    const Case cases[] = {
        {"binary", Noise(64 * 1024, 4), SettingsLines({})},
        {"huge", huge, SettingsLines({{"ShowUnusedFiles", "0"}})},
        {"byte-order mark", "\xEF\xBB\xBF[SHOW]\r\nAlphaOrder=0\r\n", SettingsLines({{"AlphaOrder", "0"}})},
        // Only the first section of a name counts, whatever the later ones say.
        {"repeated sections", "[CHECK]\nShowUnusedFiles=0\n[SCAN]\nResursiveScan=0\n[CHECK]\nShowUnusedAnchors=1\n",
         SettingsLines({{"ShowUnusedFiles", "0"}, {"ResursiveScan", "0"}})},
        {"values of one quote", "[SCAN]\nInitialFolder=\"\n[CHECK]\nYoEncoding=\"\nExclusionFolders=\"\nCheckEYoWords='\n",
         SettingsLines({{"InitialFolder", "\"/"}, {"ExclusionFolders", "\""}})},
        {"10,000 exclusion folders", "[CHECK]\nExclusionFolders=" + many + "\n",
         SettingsLines({{"ExclusionFolders", many}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same settings.ini is rewritten for each case.
        const std::string ini = site.Write("settings.ini", c.bytes);
        const CliResult r = RunChecked({"settings", "--settings", ini});
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Out, c.lines);
    }
    // A settings file that is a FIFO is no settings file; it is never opened.
    EXPECT_EQ(RunChecked({"settings", "--settings", site.MakeFifo("fifo.ini")}).Status, 2);
}

TEST(HostileSettings, ExclusionListOfTenThousandFolders) {
    TempSite site;
    site.Write("index.htm", "<a href=\"a.htm\">");
    site.Write("a.htm", "");
    site.Write("x/unused.gif", "");
    std::string many;
    // Each entry is followed by a comma, and the last entry is the site's own x/ folder.
    for (int i = 0; i < 10000; ++i) many += "/nowhere/" + std::to_string(i) + "/,";
    many += site.Path("x/");
    const std::string ini = site.Write("settings.ini", "[CHECK]\r\nExclusionFolders=" + many + "\r\n");
    // x/unused.gif is not reported because x/ is excluded. index.htm and settings.ini are reported
    // because nothing links to them; a.htm is linked from index.htm.
    RunAndCompare(site.Root(), {
        {{"check", "--settings", ini, site.Root()}, Expected{1, Joined({"Файлы, на которые нет ссылок вообще",
                                                                        "+ SITE/index.htm", "+ SITE/settings.ini"})}},
    });
}

// A save that cannot be completed leaves the old file as it was, no
// temporary file beside it, and says why on one line with a failing status.
TEST(HostileSettings, FailedSaveKeepsTheOldFile) {
    TempSite site;
    const std::string folder = site.MakeDir("conf");
    const std::string old_bytes = "[SHOW]\r\nAlphaOrder=0\r\n";
    const std::string ini = site.Write("conf/linkmeter.ini", old_bytes);
    // Reads and saves the same file, adding --unused-anchors, so a successful save would change
    // its bytes.
    const Args save = {"settings", "--settings", ini, "--unused-anchors", "--save", ini};
    auto check_kept = [&] {
        std::ifstream in(ini, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old_bytes);
        // Any digest entry beyond the 2 expected in conf means a file was left beside
        // linkmeter.ini.
        EXPECT_EQ(test::DigestTree(folder).size(), 2u) << "a temporary file was left";
    };
    {
        SCOPED_TRACE("the disk is full");
        test::CliRunOptions small;
        // A 16-byte file size limit is less than the 22 old bytes, so writing the new file cannot
        // finish.
        small.FileSizeLimit = 16;
        const CliResult r = RunChecked(save, small);
        EXPECT_EQ(r.Status, 2);
        check_kept();
    }
    {
        SCOPED_TRACE("the folder and the file are read-only");
        // The root must stay enterable for nobody; the read-only folder then blocks creating any
        // file beside the settings file.
        ASSERT_EQ(::chmod(site.Root().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        ASSERT_EQ(::chmod(ini.c_str(), 0444), 0);
        test::CliRunOptions nobody;
        nobody.AsNobody = true;
        const CliResult r = RunChecked(save, nobody);
        // Restores write access to the folder before the checks below.
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        EXPECT_EQ(r.Status, 2);
        check_kept();
    }
}

TEST(ReadOnlyPromise, ExampleSiteUnchangedByEveryCommand) {
    const std::string root = std::string(LINKMETER_EXAMPLES) + "/demo-site/";
    // No output is compared. Every command must end properly and leave the demo site byte for byte
    // as it was.
    std::vector<std::pair<Args, std::optional<Expected>>> runs = {
        {{"pages", root}, std::nullopt},
        {{"check", "--unused-anchors", root}, std::nullopt},
        {{"sizes", root}, std::nullopt},
        {{"yo", "--doubtful", root}, std::nullopt},
        {{"yo", "--encoding", "windows-1251", root}, std::nullopt},
    };
    // Adds one links run for each of four pages of several kinds, in subfolders too.
    for (const char* page : {"index.html", "contact.asp", "wap/index.wml", "news/book-fair.html"})
        runs.push_back({{"links", root + page}, std::nullopt});
    RunAndCompare(root, runs);
}

}  // namespace
}  // namespace lm
