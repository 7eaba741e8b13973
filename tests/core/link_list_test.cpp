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

TEST(LinkListReport, CaptionAndFileName) {
    EXPECT_EQ(LinkListCaption("/site/news/index.html"), "Список ссылок для /site/news/index.html");
    EXPECT_EQ(LinkListFileName("/site/news/index.html"), "index.txt");
    EXPECT_EQ(LinkListFileName("/site/old.index.htm"), "old.index.txt");
}

}  // namespace
}  // namespace lm
