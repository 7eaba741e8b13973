#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/scanned_site.h"
#include "checks/check_options.h"
#include "checks/integrity.h"
#include "checks/page_sizes.h"
#include "checks/yo_check.h"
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
    ScannedSite scanned = ScanSite(site.Root(), true);
    ASSERT_EQ(scanned.Pages.size(), size_t(kPages));
    CheckOptions options;
    options.Doubtful = true;

    struct Case {
        const char* Name;
        int StopAt;  // the step that asks for the stop
        std::function<void(const ProgressStep&)> Run;
    };
    const Case cases[] = {
        {"scan", 7,
         [&](const ProgressStep& step) {
             const ScannedSite part = ScanSite(site.Root(), true, step);
             EXPECT_LT(part.AllFiles.size(), 7u);
         }},
        {"integrity, first pass", 300,
         [&](const ProgressStep& step) { EXPECT_TRUE(CheckIntegrity(scanned, options, step).Lines.empty()); }},
        {"integrity, second pass", kPages + 300,
         [&](const ProgressStep& step) { EXPECT_TRUE(CheckIntegrity(scanned, options, step).Lines.empty()); }},
        {"sizes", 300,
         [&](const ProgressStep& step) {
             ScannedSite measured = scanned;
             EXPECT_EQ(CalcPageSizes(measured, options, step).Summary.Count, 300u);
             EXPECT_NE(measured.Pages[299].Size, kSizeNotMeasured);
             EXPECT_EQ(measured.Pages[300].Size, kSizeNotMeasured);
         }},
        {"yo", 300, [&](const ProgressStep& step) { YoCheck(scanned, options, BuildYoDictionary(), step); }},
    };
    for (const Case& c : cases) {
        int steps = 0;
        c.Run([&] { return ++steps < c.StopAt; });
        EXPECT_EQ(steps, c.StopAt) << c.Name;
    }
}

}  // namespace
}  // namespace lm
