#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/settings_table.h"
#include "support/changed_setting.h"
#include "support/temp_site.h"

namespace lm {
namespace {

using Lines = std::vector<std::string>;
using test::ChangedValue;
using test::SetValue;
using test::TempSite;

// Each row alone away from its default is saved and read back as it was, and
// the listing shows it on that row's line alone; then all rows at once.
TEST(SettingsTable, EveryRowLoadsWhatItSaves) {
    const TempSite site;
    const std::string ini = site.Path("linkmeter.ini");
    const Lines defaults = SettingsFieldLines(TSettings(ini));
    ASSERT_EQ(defaults.size(), SettingRows().size());
    TSettings all(ini);
    for (size_t i = 0; i < SettingRows().size(); ++i) {
        const SettingRow& row = SettingRows()[i];
        SCOPED_TRACE(std::string(row.Key));
        TSettings saved = test::WithRowChanged(ini, row);
        ASSERT_FALSE(AtDefault(row, saved));
        saved.Save();
        TSettings loaded(ini);
        loaded.Load();
        const Lines lines = SettingsFieldLines(loaded);
        EXPECT_EQ(lines, SettingsFieldLines(saved));
        for (size_t j = 0; j < lines.size(); ++j) EXPECT_EQ(lines[j] == defaults[j], j != i) << lines[j];
        SetValue(all, row, ChangedValue(row));
    }
    all.Save();
    TSettings loaded(ini);
    loaded.Load();
    EXPECT_EQ(SettingsFieldLines(loaded), SettingsFieldLines(all));
}

// A key the file lacks, or one without a value, gives every row its default,
// whatever the field held before.
TEST(SettingsTable, MissingAndEmptyKeysGiveTheDefaults) {
    const TempSite site;
    // Only the first section of a name counts: each section once, with all its keys.
    std::string empty_keys;
    size_t keys = 0;
    for (const std::string_view section : {"SHOW", "CHECK", "SCAN"}) {
        empty_keys += "[" + std::string(section) + "]\r\n";
        for (const SettingRow& row : SettingRows()) {
            if (row.Section != section) continue;
            empty_keys += std::string(row.Key) + "=\r\n";
            ++keys;
        }
    }
    ASSERT_EQ(keys, SettingRows().size()) << "a row in another section";
    const std::pair<const char*, std::string> files[] = {
        {"no keys", "[SHOW]\r\nOther=0\r\n[SCAN]\r\n"},
        {"keys without values", empty_keys},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string ini = site.Write("linkmeter.ini", bytes);
        TSettings settings(ini);
        for (const SettingRow& row : SettingRows()) SetValue(settings, row, ChangedValue(row));
        settings.Load();
        for (const SettingRow& row : SettingRows()) EXPECT_TRUE(AtDefault(row, settings)) << row.Key;
    }
}

}  // namespace
}  // namespace lm
