#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/page_list.h"
#include "analysis/scanned_site.h"
#include "checks/check_options.h"
#include "checks/page_sizes.h"
#include "support/page_record.h"
#include "support/temp_site.h"

namespace lm {
namespace {

// Writes a page of exactly `size` bytes: the markup, then blanks (a blank
// line holds no references).
void WritePage(const test::TempSite& site, std::string_view relative, std::string markup, size_t size) {
    markup += '\n';
    markup.resize(size, ' ');
    site.Write(relative, markup);
}

// An entry whose links are already cached, as after an earlier extraction.
PageEntry CachedEntry(std::string caption, std::string loaded_resources) {
    PageEntry entry;
    entry.Caption = std::move(caption);
    entry.CachedLinks.emplace();
    entry.CachedLinks->LoadedResources = std::move(loaded_resources);
    return entry;
}

TEST(PageSizes, PageAndItsLocalResources) {
    test::TempSite site;
    WritePage(site, "p.htm", "<img src=\"img/a.gif\"><script src=\"http://example.com/x.js\"></script>", 2048);
    site.WriteSized("img/a.gif", 1024);
    site.WriteSized("x.js", 4096);  // what the external script would be if it were looked up locally
    PageEntry entry;
    entry.Caption = "p.htm";
    EXPECT_EQ(CalcPageSize(entry, site.Root()), 3072);
    ASSERT_TRUE(entry.CachedLinks.has_value());
    EXPECT_EQ(entry.CachedLinks->LoadedResources, "img/a.gif\r\nhttp://example.com/x.js\r\n");
}

TEST(PageSizes, WhereEachResourceIsLookedUp) {
    test::TempSite site;
    site.WriteSized("sub/p.htm", 100);
    site.WriteSized("img/a.gif", 1000);
    site.WriteSized("sub/img/a.gif", 10);
    site.WriteSized("sub/my pic.gif", 7);
    site.WriteSized("sub/пр.gif", 3);
    site.WriteSized("sub/mailto:x", 50000);
    site.WriteSized("sub/data:x", 60000);
    site.WriteSized("sub/file:x.gif", 20);
    site.WriteSized("sub/a:b.gif", 30);
    struct Row {
        const char* resource;
        std::int64_t added;
    };
    const Row rows[] = {
        {"/img/a.gif", 1000},           // from the site folder
        {"img/a.gif", 10},              // from the page's folder
        {"./img/a.gif", 10},
        {"../img/a.gif", 1000},
        {"..\\img\\a.gif", 1000},       // backslashes like slashes
        {"missing.gif", 0},
        {"img/a.gif?v=2", 10},          // the query is no part of the file's name
        {"/img/a.gif?v=2&w=3", 1000},
        {"my%20pic.gif", 7},
        {"%D0%BF%D1%80.gif", 3},
        {"img/a.gif%00.txt", 0},        // an escaped NUL names no file
        {"img/a.gif#frag", 0},          // an anchor stays part of the name
        {"img", 0},                     // a folder counts nothing
        {"mailto:x", 0},                // external, whatever the disk holds
        {"data:x", 0},                  // a data: picture is part of the page's own bytes
        {"file:x.gif", 20},             // file: is looked up like any file name
        {"a:b.gif", 30},                // so is a one-letter prefix
    };
    for (const Row& r : rows) {
        PageEntry entry = CachedEntry("sub/p.htm", std::string(r.resource) + "\r\n");
        EXPECT_EQ(CalcPageSize(entry, site.Root()), 100 + r.added) << r.resource;
    }
}

TEST(PageSizes, FolderAndPageNamesAreTakenAsTheyAre) {
    test::TempSite site;
    site.WriteSized("a:b.htm", 10);
    site.WriteSized("c.gif", 40);
    site.WriteSized("odd\\name/p.htm", 20);
    site.WriteSized("odd\\name/img/a.gif", 300);
    PageEntry colon = CachedEntry("a:b.htm", "c.gif\r\n");
    EXPECT_EQ(CalcPageSize(colon, site.Root()), 50);
    PageEntry backslash = CachedEntry("p.htm", "img/a.gif\r\n/img/a.gif\r\n");
    EXPECT_EQ(CalcPageSize(backslash, site.Path("odd\\name/")), 620);
}

TEST(PageSizes, MissingPageFile) {
    test::TempSite site;
    site.WriteSized("pic.gif", 500);
    // Deleted after the scan: its own size is 0; its resources count only
    // when its links had been extracted before.
    PageEntry unread;
    unread.Caption = "gone.htm";
    EXPECT_EQ(CalcPageSize(unread, site.Root()), 0);
    EXPECT_TRUE(unread.CachedLinks.has_value());
    PageEntry read = CachedEntry("gone.htm", "pic.gif\r\n");
    EXPECT_EQ(CalcPageSize(read, site.Root()), 500);
}

TEST(PageSizes, Html5CountsWhatABrowserFetches) {
    test::TempSite site;
    site.WriteSized("p.htm", 100);
    site.WriteSized("img/a.png", 1000);
    site.WriteSized("img/a-2x.png", 4000);
    site.WriteSized("sub/b.png", 7);
    struct Row {
        std::vector<std::string> resources;
        std::string base;
        std::int64_t lines, html5;  // what the page loads besides itself, read each way
    };
    const Row rows[] = {
        // One file however it is written, and the srcset candidate passed over at 1x left out.
        {{"img/a.png", "./img/a.png", "img/a-2x.png", "http://example.com/x.png"}, "", 6000, 1000},
        {{"img/a.png#frag"}, "", 0, 1000},  // a browser does not fetch the fragment
        {{"b.png", "/img/a.png"}, "sub/", 1000, 1007},
        {{"b.png", "/img/a.png"}, "http://cdn.example.com/", 1000, 1000},  // relative ones are fetched elsewhere
    };
    for (const Row& r : rows) {
        test::Html5Record record;
        record.Resources = r.resources;
        record.Alternates = {"img/a-2x.png"};
        record.BaseHref = r.base;
        for (const PageReading reading : {PageReading::Lines, PageReading::Html5}) {
            PageEntry entry;
            entry.Caption = "p.htm";
            entry.CachedLinks = record.Build();
            entry.CachedLinks->Reading = reading;
            EXPECT_EQ(CalcPageSize(entry, site.Root(), reading),
                      100 + (reading == PageReading::Html5 ? r.html5 : r.lines))
                << r.resources[0] << " " << r.base;
        }
    }
}

TEST(PageSizes, Html5CountsWhatTheStyleSheetsLoad) {
    test::TempSite site;
    site.WriteSized("a.htm", 100);
    site.WriteSized("b.htm", 300);
    site.WriteSized("img/a.png", 1000);
    site.WriteSized("img/bg.png", 30);
    const std::string s_css = "@import url(t.css);\n";
    const std::string t_css = ".x { background: url(../img/bg.png) } .y { background: url(../img/a.png) }\n";
    site.Write("css/s.css", s_css);
    site.Write("css/t.css", t_css);
    test::Html5Record record;
    record.Resources = {"img/a.png", "css/s.css"};
    record.StyleSheets = {"css/s.css"};
    ScannedSite scanned{site.Root(), std::vector<PageEntry>(2), {}, {}};
    std::vector<PageEntry>& pages = scanned.Pages;
    pages[0].Caption = "a.htm";
    pages[1].Caption = "b.htm";
    for (PageEntry& page : pages) page.CachedLinks = record.Build();
    CheckOptions options;
    options.Reading = PageReading::Html5;
    CalcPageSizes(scanned, options);
    // Both sheets, the background, and the picture the page loads itself once.
    const std::int64_t loaded = 1000 + std::int64_t(s_css.size() + t_css.size()) + 30;
    EXPECT_EQ(pages[0].Size, 100 + loaded);
    EXPECT_EQ(pages[1].Size, 300 + loaded);
}

TEST(PageSizes, EachPageCountsAResourceOnceAndGetsItsSize) {
    test::TempSite site;
    WritePage(site, "a.htm", "<img src=\"pic.gif\"><img src=\"pic.gif\">", 100);
    WritePage(site, "b.htm", "<table background=\"pic.gif\"><tr><td background=\"pic.gif\">", 300);
    site.WriteSized("pic.gif", 500);
    ScannedSite scanned = ScanSite(site.Root(), true);
    const std::vector<PageEntry>& pages = scanned.Pages;
    int steps = 0;
    const PageSizeReport report = CalcPageSizes(scanned, CheckOptions(), [&] { ++steps; });
    const SizeSummary& summary = report.Summary;
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Size, 600);
    EXPECT_EQ(pages[1].Size, 800);
    EXPECT_TRUE(report.Unreadable.empty());
    EXPECT_EQ(summary.Min, 600);
    EXPECT_EQ(summary.Max, 800);
    EXPECT_EQ(summary.Sum, 1400);
    EXPECT_EQ(summary.Count, 2u);
}

SizeSummary SummaryOf(const std::vector<std::int64_t>& sizes) {
    SizeSummary s;
    for (std::int64_t size : sizes) {
        s.Min = std::min(s.Min, size);
        s.Max = std::max(s.Max, size);
        s.Sum += size;
        ++s.Count;
    }
    return s;
}

std::string Message(const std::string& min, const std::string& avg, const std::string& max) {
    return "Размеры страниц в кбайтах:\r\xE2\x80\x93 минимальный: " + min + ";\r\xE2\x80\x93 средний: " + avg +
           ";\r\xE2\x80\x93 максимальный: " + max + ".";
}

TEST(PageSizes, SizeMessageKilobytesWithTwoDecimals) {
    struct Row {
        std::vector<std::int64_t> sizes;
        const char* separator;
        std::string message;
    };
    const Row rows[] = {
        {{1000}, ",", Message("0,98", "0,98", "0,98")},
        {{128, 384}, ",", Message("0,13", "0,25", "0,38")},  // 0.125 and 0.375 round away from zero
        {{384, 128}, ".", Message("0.13", "0.25", "0.38")},
        {{0, 1536}, ",", Message("0,00", "0,75", "1,50")},
        {{1264196608}, ",", Message("1234567,00", "1234567,00", "1234567,00")},  // no digit grouping
    };
    for (const Row& r : rows) EXPECT_EQ(FormatSizeMessage(SummaryOf(r.sizes), r.separator), r.message) << r.sizes[0];
}

TEST(PageSizes, SizeMessageRoundingHalfAwayFromZero) {
    const std::pair<long double, const char*> rows[] = {
        {0.125L, "0,13"}, {0.375L, "0,38"}, {0.9765625L, "0,98"}, {0.0L, "0,00"},       {0.0049L, "0,00"},
        {0.005L, "0,01"}, {1.0L, "1,00"},   {2.675L, "2,68"},     {1234567.995L, "1234568,00"},
    };
    for (const auto& [kb, text] : rows) EXPECT_EQ(FormatKilobytes(kb, ","), text) << double(kb);
}

}  // namespace
}  // namespace lm
