#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/page_list.h"
#include "checks/integrity.h"
#include "checks/page_sizes.h"
#include "checks/yo_check.h"
#include "settings/settings.h"
#include "support/temp_site.h"

namespace lm {
namespace {

// A site big enough that the checks spread it over threads in batches.
constexpr int kPages = 600;

// Every long operation ends at the step that asks for a stop: no step comes
// after it, whatever work the other threads had under way.
TEST(StopRequest, EachLongOperationEndsAtTheStepThatAsksForIt) {
    test::TempSite site;
    for (int i = 0; i < kPages; ++i)
        site.Write("p" + std::to_string(i) + ".htm", "<a href=\"missing.htm\">ещё</a><img src=\"none.gif\">");
    std::vector<PageEntry> pages;
    std::vector<std::string> all_files;
    ScanFolder(site.Root(), true, site.Root(), pages, all_files);
    SortPagesByCaption(pages);
    ASSERT_EQ(pages.size(), size_t(kPages));
    std::vector<std::string> paths;
    for (const PageEntry& page : pages) paths.push_back(PagePath(site.Root(), page));
    TSettings settings;

    struct Case {
        const char* Name;
        int StopAt;  // the step that asks for the stop
        std::function<void(const ProgressStep&)> Run;
    };
    const Case cases[] = {
        {"scan", 7,
         [&](const ProgressStep& step) {
             std::vector<PageEntry> scanned;
             std::vector<std::string> files;
             ScanFolder(site.Root(), true, site.Root(), scanned, files, step);
             EXPECT_LT(files.size(), 7u);
         }},
        {"integrity, first pass", 300,
         [&](const ProgressStep& step) {
             EXPECT_TRUE(CheckIntegrity(pages, site.Root(), all_files, settings, step).Lines.empty());
         }},
        {"integrity, second pass", kPages + 300,
         [&](const ProgressStep& step) {
             EXPECT_TRUE(CheckIntegrity(pages, site.Root(), all_files, settings, step).Lines.empty());
         }},
        {"sizes", 300,
         [&](const ProgressStep& step) {
             std::vector<PageEntry> measured = pages;
             EXPECT_EQ(CalcPageSizes(measured, site.Root(), PageReading::Lines, step).Count, 300u);
             EXPECT_TRUE(measured[300].SizeText.empty());
         }},
        {"yo", 300,
         [&](const ProgressStep& step) { YoCheck("", paths, BuildYoDictionary(), true, false, step); }},
    };
    for (const Case& c : cases) {
        int steps = 0;
        c.Run([&] { return ++steps < c.StopAt; });
        EXPECT_EQ(steps, c.StopAt) << c.Name;
    }
}

}  // namespace
}  // namespace lm
