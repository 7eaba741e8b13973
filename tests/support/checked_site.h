#pragma once
// A site in a temporary folder for the tests of the integrity check, scanned
// the way the front ends scan it: all subfolders, pages sorted by caption,
// with settings of their own (no settings file behind them).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/page_list.h"
#include "settings/settings.h"
#include "support/temp_site.h"

namespace lm::test {

// The headers of the report's sections.
inline const std::string kResources = "Несуществующие ресурсы страницы ";
inline const std::string kLinks = "Недействительные ссылки страницы ";
inline const std::string kUnusedFiles = "Файлы, на которые нет ссылок вообще";

class CheckedSite : public ::testing::Test {
protected:
    // Lists the site's pages and files afresh.
    void Scan() {
        pages.clear();
        all_files.clear();
        ScanFolder(site.Root(), true, site.Root(), pages, all_files);
        SortPagesByCaption(pages);
    }

    std::string R(std::string_view relative) const { return site.Path(relative); }

    TempSite site;
    TSettings settings{"/nonexistent/linkmeter-test.ini"};
    std::vector<PageEntry> pages;
    std::vector<std::string> all_files;
};

}  // namespace lm::test
