#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/output.h"
#include "settings/settings_table.h"
#include "support/changed_setting.h"
#include "support/cli_run.h"
#include "support/temp_site.h"

namespace lm::cli {
namespace {

Json AsJson(const SettingValue& value) {
    return std::visit([](const auto& v) { return Json(v); }, value);
}

Json SettingsOfHeader(const TSettings& settings) { return JsonHeader("check", "folder", "/s/", settings)["settings"]; }

// The header names each row the table gives a JSON name, in the table's
// order; one row changed alone changes that name alone, and a row away from
// its default only in the header once it is.
TEST(SettingsTable, JsonHeaderComesFromTheTable) {
    const std::string ini = "/nonexistent/linkmeter-test.ini";
    const Json defaults = SettingsOfHeader(TSettings(ini));
    Json always = Json::object();
    for (const SettingRow* row : JsonSettingRows())
        if (row->InJson == SettingInJson::Always) always[std::string(row->JsonName)] = AsJson(DefaultOf(*row));
    EXPECT_EQ(defaults, always);

    for (const SettingRow& row : SettingRows()) {
        SCOPED_TRACE(std::string(row.Key));
        Json expected = defaults;
        if (!row.JsonName.empty()) expected[std::string(row.JsonName)] = AsJson(test::ChangedValue(row));
        EXPECT_EQ(SettingsOfHeader(test::WithRowChanged(ini, row)), expected);
    }
}

// Each row's option of linkmeter-cli sets that row, as the JSON header of a
// check shows: a flag for a boolean, a value otherwise (a folder for a list).
TEST(SettingsTable, EachCliOptionSetsItsRow) {
    const test::TempSite site;
    site.Write("index.htm", "<p>index</p>\n");
    for (const SettingRow& row : SettingRows()) {
        if (row.CliOption.empty()) continue;
        SCOPED_TRACE(std::string(row.CliOption));
        ASSERT_FALSE(row.JsonName.empty()) << "an option whose effect no report shows";
        std::vector<std::string> args = {"check",   "--format",   "json",
                                         "--quiet", "--no-cache", std::string(row.CliOption)};
        SettingValue expected = test::ChangedValue(row);
        if (row.Kind == SettingKind::CommaText) expected = site.Root();
        if (const auto* text = std::get_if<std::string>(&expected)) args.push_back(*text);
        if (const auto* number = std::get_if<int>(&expected)) args.push_back(std::to_string(*number));
        args.push_back(site.Root());
        const test::CliResult r = test::RunCli(LINKMETER_CLI, args);
        ASSERT_LT(r.Status, 2) << r.Err;
        EXPECT_EQ(Json::parse(r.Out)["settings"][std::string(row.JsonName)], AsJson(expected));
    }
}

}  // namespace
}  // namespace lm::cli
