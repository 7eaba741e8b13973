// Pages that are not regular files, or stop being readable between the scan
// and the check: reading never waits on them and they read as empty pages.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/page_links.h"
#include "analysis/page_list.h"
#include "analysis/scanned_site.h"
#include "checks/check_options.h"
#include "checks/integrity.h"
#include "checks/page_sizes.h"
#include "checks/yo_check.h"
#include "checks/yo_dictionary.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "settings/settings.h"
#include "support/temp_site.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;
using test::TempSite;

TEST(LineReader, OpensOnlyRegularFilesAndNeverWaits) {
    TempSite site;
    site.MakeFifo("fifo.htm");
    site.MakeSocket("sock.htm");
    site.Symlink(site.Path("fifo.htm"), "to-fifo.htm");
    site.Symlink("/dev/zero", "zero.htm");  // a device that never ends
    site.Write("page.htm", "one\r\ntwo");
    std::string with_nul = site.Path("page.htm");
    with_nul += std::string("\0x", 2);  // the system would read it as page.htm
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {site.Path("page.htm"), true},    {site.Path("missing.htm"), false}, {site.MakeDir("dir.htm"), false},
        {site.Path("fifo.htm"), false},   {site.Path("sock.htm"), false},    {site.Path("to-fifo.htm"), false},
        {site.Path("zero.htm"), false},   {with_nul, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LineReader reader(c.path);
        EXPECT_EQ(reader.IsOpen(), c.opens);
        std::string line;
        Lines lines;
        while (reader.Next(line)) lines.push_back(line);
        EXPECT_EQ(lines, (c.opens ? Lines{"one", "two"} : Lines{}));
    }
    // The size comes from the directory entry: the FIFO is never opened.
    EXPECT_EQ(FileSizeOf(site.Path("fifo.htm")), 0);
}

// The text as UTF-16 or UTF-32 code units in either byte order, with its byte-order mark.
std::string Encoded(std::u32string_view text, int unit, bool big_endian) {
    std::u32string units;
    for (const char32_t c : std::u32string(U"\uFEFF") + std::u32string(text)) {
        if (unit == 2 && c > 0xFFFF) {
            units += char32_t(0xD800 + ((c - 0x10000) >> 10));
            units += char32_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += c;
        }
    }
    std::string bytes;
    for (const char32_t u : units)
        for (int k = 0; k < unit; ++k) bytes += char((u >> (8 * (big_endian ? unit - 1 - k : k))) & 0xFF);
    return bytes;
}

TEST(LineReader, PagesWithAByteOrderMarkReadAsUtf8) {
    TempSite site;
    // Long enough to span several reads, with a character beyond 16 bits.
    const std::u32string long_line(100000, U'ё');
    const std::u32string text = U"<a href=\"ёлка.htm\">\r\nеще 𝄞\r" + long_line + U"\nend";
    std::string long_utf8;
    for (int i = 0; i < 100000; ++i) long_utf8 += "ё";
    const Lines expected = {"<a href=\"ёлка.htm\">", "еще 𝄞", long_utf8, "end"};
    for (const auto& [unit, big_endian] : {std::pair{2, false}, {2, true}, {4, false}, {4, true}}) {
        SCOPED_TRACE(std::to_string(unit * 8) + (big_endian ? "BE" : "LE"));
        LineReader reader(site.Write("page.htm", Encoded(text, unit, big_endian)));
        std::string line;
        Lines lines;
        while (reader.Next(line)) lines.push_back(line);
        EXPECT_FALSE(reader.Failed());
        EXPECT_TRUE(lines == expected);  // not printed: one line is 200,000 bytes
    }
    // The same page through every reading: its link and its word are found.
    site.Write("page.htm", Encoded(U"<a href=\"x.htm\">еще</a>", 2, false));
    EXPECT_EQ(ExtractPageLinks(site.Path("page.htm")).Links, "x.htm\r\n");
    EXPECT_EQ(CheckYoFile(site.Path("page.htm"), false), "еще");
}

TEST(UnreadablePages, PagesThatChangeBetweenScanAndCheck) {
    TempSite site;
    site.Write("index.htm", "<a href=\"gone.htm\"><a href=\"fifo.htm#x\"><a href=\"dir.htm\"><img src=\"stay.gif\">\n");
    site.Write("gone.htm", "<a href=\"index.htm\">еще\n");
    site.Write("fifo.htm", "<a name=\"x\"><a href=\"index.htm\">еще\n");
    site.Write("dir.htm", "<a href=\"index.htm\">еще\n");
    site.Write("stay.gif", "12345");
    ScannedSite scanned = ScanSite(site.Root(), true);

    // After the scan: one page vanishes, one becomes a FIFO, one a folder.
    std::filesystem::remove(site.Path("gone.htm"));
    std::filesystem::remove(site.Path("fifo.htm"));
    site.MakeFifo("fifo.htm");
    std::filesystem::remove(site.Path("dir.htm"));
    site.MakeDir("dir.htm");

    const CheckOptions options = OptionsOf(TSettings(site.Path("none.ini")));
    ScannedSite for_sizes = scanned;
    CalcPageSizes(for_sizes, options);
    Lines sizes;
    for (const PageEntry& page : for_sizes.Pages) sizes.push_back(page.Caption + " " + std::to_string(page.Size));
    EXPECT_EQ(sizes, (Lines{"dir.htm 0", "fifo.htm 0", "gone.htm 0", "index.htm 84"}));

    EXPECT_EQ(TextLines(YoCheck(scanned, options, BuildYoDictionary())), Lines{});

    const Report report = CheckIntegrity(scanned, options);
    // The FIFO's anchor can no longer be read; the vanished page and the
    // folder are no files; nothing links to index.htm any more.
    EXPECT_EQ(TextLines(report), (Lines{"Недействительные ссылки страницы " + site.Path("index.htm"), "- dir.htm",
                                   "- fifo.htm#x", "- gone.htm", "", "Файлы, на которые нет ссылок вообще",
                                   "+ " + site.Path("index.htm")}));
}

}  // namespace
}  // namespace lm
