#include <gtest/gtest.h>

#include "checks/link_list_report.h"
#include "platform/collate.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;

TEST(LinkListReport, SectionsInFixedOrderSeparatedByOneEmptyLine) {
    SetCollationLocale("ru_RU");
    TPageLinks links;
    links.LoadedResources = "img/b.gif\r\nimg/a.gif\r\nIMG/a.gif\r\n";
    links.Links = "http://x.ru/\r\nb.htm#top\r\na.htm\r\n";
    links.Anchors = "top\r\nform1\r\nbottom\r\n";
    links.FormNames = "form1\r\n";
    links.Ids = "not-listed\r\n";
    EXPECT_EQ(BuildLinkListReport(links, true),
              (Lines{"Подгружаемые ресурсы", "img/a.gif", "img/b.gif", "IMG/a.gif", "", "Ссылки на ресурсы", "a.htm",
                     "b.htm#top", "http://x.ru/", "", "Внутристраничные якори", "bottom", "top"}));
    EXPECT_EQ(BuildLinkListReport(links, false),
              (Lines{"Подгружаемые ресурсы", "img/b.gif", "img/a.gif", "IMG/a.gif", "", "Ссылки на ресурсы",
                     "http://x.ru/", "b.htm#top", "a.htm", "", "Внутристраничные якори", "top", "bottom"}));
    // Under the C locale's collation capitals come first.
    SetCollationLocale("en_US_POSIX");
    EXPECT_EQ(BuildLinkListReport(links, true)[1], "IMG/a.gif");
    SetCollationLocale(nullptr);
}

TEST(LinkListReport, MissingSectionsLeaveNoGaps) {
    TPageLinks links_only;
    links_only.Links = "a.htm\r\n";
    EXPECT_EQ(BuildLinkListReport(links_only, true), (Lines{"Ссылки на ресурсы", "a.htm"}));

    TPageLinks forms_only;
    forms_only.Anchors = "f\r\n";
    forms_only.FormNames = "f\r\n";
    EXPECT_EQ(BuildLinkListReport(forms_only, true), (Lines{"Страница не содержит никаких ссылок."}));
    EXPECT_EQ(BuildLinkListReport(TPageLinks{}, false), (Lines{"Страница не содержит никаких ссылок."}));
}

TEST(LinkListReport, SectionsWithLinesMatchTheReport) {
    TPageLinks links;
    links.LoadedResources = "img/b.gif\r\nimg/a.gif\r\nimg/a.gif\r\n";  // a record put together by hand may repeat
    links.LoadedResourceLines = {3, 1, 7};
    links.Links = "b.htm\r\na.htm\r\n";
    links.LinkLines = {2};  // and may lack numbers
    links.Anchors = "top\r\nform1\r\nbottom\r\n";
    links.AnchorLines = {1, 4, 9};
    links.FormNames = "form1\r\n";
    const auto flat = [](const std::vector<LinkListEntry>& entries) {
        Lines out;
        for (const auto& e : entries) out.push_back(e.Entry + ":" + std::to_string(e.Line));
        return out;
    };
    for (const bool alpha : {true, false}) {
        const LinkListSections s = BuildLinkListSections(links, alpha);
        Lines report = {"Подгружаемые ресурсы"};
        for (const auto& e : s.LoadedResources) report.push_back(e.Entry);
        report.insert(report.end(), {"", "Ссылки на ресурсы"});
        for (const auto& e : s.Links) report.push_back(e.Entry);
        report.insert(report.end(), {"", "Внутристраничные якори"});
        for (const auto& e : s.Anchors) report.push_back(e.Entry);
        EXPECT_EQ(report, BuildLinkListReport(links, alpha)) << alpha;
    }
    const LinkListSections sorted = BuildLinkListSections(links, true);
    EXPECT_EQ(flat(sorted.LoadedResources), (Lines{"img/a.gif:1", "img/b.gif:3"}));  // the first of equal entries
    EXPECT_EQ(flat(sorted.Links), (Lines{"a.htm:0", "b.htm:2"}));
    EXPECT_EQ(flat(sorted.Anchors), (Lines{"bottom:9", "top:1"}));
}

TEST(LinkListReport, CaptionAndFileName) {
    EXPECT_EQ(LinkListCaption("/site/news/index.html"), "Список ссылок для /site/news/index.html");
    EXPECT_EQ(LinkListFileName("/site/news/index.html"), "index.txt");
    EXPECT_EQ(LinkListFileName("/site/old.index.htm"), "old.index.txt");
}

}  // namespace
}  // namespace lm
