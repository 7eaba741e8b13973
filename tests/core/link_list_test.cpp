/*
 * Tests LinkListReport, which turns a TPageLinks record into a Report with text lines, per-entry
 * findings, a caption and a file name. The record holds CR LF separated lists of loaded resources,
 * links, anchors, form names and ids, plus line-number vectors matched to entries by position. The
 * boolean argument picks between sorting by the current collation locale with equal entries
 * merged, or keeping the record's order with repeats. Anchors that are also form names are
 * dropped, ids are never listed, and a read error replaces every section with one message.
 */
#include <gtest/gtest.h>

#include "checks/link_list_report.h"
#include "platform/collate.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;

// Sections always appear as resources, links, anchors, each under its heading and separated by
// exactly one empty line. Under ru_RU the lower-case "img/..." entries sort ahead of "IMG/a.gif".
// The anchor "form1" is gone because it is also a form name, and "not-listed" never shows because
// ids are not reported.
TEST(LinkListReport, SectionsInFixedOrderSeparatedByOneEmptyLine) {
    SetCollationLocale("ru_RU");
    TPageLinks links;
    links.LoadedResources = "img/b.gif\r\nimg/a.gif\r\nIMG/a.gif\r\n";
    links.Links = "http://x.ru/\r\nb.htm#top\r\na.htm\r\n";
    links.Anchors = "top\r\nform1\r\nbottom\r\n";
    links.FormNames = "form1\r\n";
    links.Ids = "not-listed\r\n";
    EXPECT_EQ(TextLines(LinkListReport(links, true, "/p.htm")),
              (Lines{"Подгружаемые ресурсы", "img/a.gif", "img/b.gif", "IMG/a.gif", "", "Ссылки на ресурсы", "a.htm",
                     "b.htm#top", "http://x.ru/", "", "Внутристраничные якори", "bottom", "top"}));
    EXPECT_EQ(TextLines(LinkListReport(links, false, "/p.htm")),
              (Lines{"Подгружаемые ресурсы", "img/b.gif", "img/a.gif", "IMG/a.gif", "", "Ссылки на ресурсы",
                     "http://x.ru/", "b.htm#top", "a.htm", "", "Внутристраничные якори", "top", "bottom"}));
    // Under the C locale's collation capitals come first.
    SetCollationLocale("en_US_POSIX");
    // Index 1 is the first entry under the resources heading.
    EXPECT_EQ(TextLines(LinkListReport(links, true, "/p.htm"))[1], "IMG/a.gif");
    // The collation locale is process-wide, so the test hands back nullptr to undo its choice.
    SetCollationLocale(nullptr);
}

// An empty section drops its heading and its separating empty line. When form names remove every
// anchor and nothing else remains, only the no-links sentence is left, whether sorting is on or
// off.
TEST(LinkListReport, MissingSectionsLeaveNoGaps) {
    TPageLinks links_only;
    links_only.Links = "a.htm\r\n";
    EXPECT_EQ(TextLines(LinkListReport(links_only, true, "/p.htm")), (Lines{"Ссылки на ресурсы", "a.htm"}));

    TPageLinks forms_only;
    forms_only.Anchors = "f\r\n";
    forms_only.FormNames = "f\r\n";
    EXPECT_EQ(TextLines(LinkListReport(forms_only, true, "/p.htm")), (Lines{"Страница не содержит никаких ссылок."}));
    EXPECT_EQ(TextLines(LinkListReport(TPageLinks{}, false, "/p.htm")), (Lines{"Страница не содержит никаких ссылок."}));
}

TEST(LinkListReport, EntriesCarryTheirLines) {
    TPageLinks links;
    links.LoadedResources = "img/b.gif\r\nimg/a.gif\r\nimg/a.gif\r\n";  // a record put together by hand may repeat
    links.LoadedResourceLines = {3, 1, 7};
    links.Links = "b.htm\r\na.htm\r\n";
    links.LinkLines = {2};  // and may lack numbers
    links.Anchors = "top\r\nform1\r\nbottom\r\n";
    links.AnchorLines = {1, 4, 9};
    links.FormNames = "form1\r\n";
    // Flattening each finding to "kind entry:line" lets one comparison check order, merging and
    // numbering together.
    const auto flat = [](const Report& report) {
        Lines out;
        for (size_t i = 0; i < report.Findings.size(); ++i) {
            const Finding f = report.Findings[i];
            out.push_back(std::string(FindingKindName(f.Kind)) + " " + std::string(f.Entry) + ":" + std::to_string(f.Line));
        }
        return out;
    };
    // Of equal entries the first one stays.
    EXPECT_EQ(flat(LinkListReport(links, true, "/p.htm")),
              (Lines{"loaded-resource img/a.gif:1", "loaded-resource img/b.gif:3", "link a.htm:0", "link b.htm:2",
                     "anchor bottom:9", "anchor top:1"}));
    EXPECT_EQ(flat(LinkListReport(links, false, "/p.htm")),
              (Lines{"loaded-resource img/b.gif:3", "loaded-resource img/a.gif:1", "loaded-resource img/a.gif:7",
                     "link b.htm:2", "link a.htm:0", "anchor top:1", "anchor bottom:9"}));
}

// A ReadError yields one line naming the page path and the error text, and FoundFaults reports it.
// An empty record without an error is no fault.
TEST(LinkListReport, AnUnreadablePageIsNoPageWithoutLinks) {
    TPageLinks links;
    links.ReadError = "Отказано в доступе";
    const Report report = LinkListReport(links, true, "/site/p.htm");
    EXPECT_EQ(TextLines(report), Lines{"Не удалось прочитать /site/p.htm: Отказано в доступе"});
    EXPECT_TRUE(FoundFaults(report));
    EXPECT_FALSE(FoundFaults(LinkListReport(TPageLinks{}, true, "/site/p.htm")));
}

// The caption carries the full path. The file name keeps only the last path part, cuts its last
// extension and appends ".txt", so "old.index.htm" becomes "old.index.txt".
TEST(LinkListReport, CaptionAndFileName) {
    const Report report = LinkListReport(TPageLinks{}, true, "/site/news/index.html");
    EXPECT_EQ(report.Caption, "Список ссылок для /site/news/index.html");
    EXPECT_EQ(report.FileName, "index.txt");
    EXPECT_EQ(report.SaveTitle, "Сохранение списка ссылок");
    EXPECT_EQ(LinkListReport(TPageLinks{}, true, "/site/old.index.htm").FileName, "old.index.txt");
}

}  // namespace
}  // namespace lm
