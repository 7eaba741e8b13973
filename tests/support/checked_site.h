#pragma once
// A site in a temporary folder for the tests of the integrity check, scanned
// the way the front ends scan it: all subfolders, pages sorted by caption,
// with settings of their own (no settings file behind them).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/scanned_site.h"
#include "checks/check_options.h"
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
    void Scan() { scanned = ScanSite(site.Root(), true); }

    // The settings as the front ends hand them to the checks.
    CheckOptions Options() const { return OptionsOf(settings); }

    std::string R(std::string_view relative) const { return site.Path(relative); }

    TempSite site;
    TSettings settings{"/nonexistent/linkmeter-test.ini"};
    ScannedSite scanned;
    // The assignment in Scan keeps these two in place.
    std::vector<PageEntry>& pages = scanned.Pages;
    std::vector<std::string>& all_files = scanned.AllFiles;
};

}  // namespace lm::test
