#pragma once
// A value away from its default for each row of the table of settings, one
// that Load keeps as Save wrote it, so a test can change one setting alone.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "settings/settings_table.h"

namespace lm::test {

// Texts that a row's own rules keep: a folder ends with a delimiter and here
// starts with a blank, an encoding and a hosting profile are names the
// program knows, an address is written as the program writes it.
inline SettingValue ChangedValue(const SettingRow& row) {
    const SettingValue default_value = DefaultOf(row);
    switch (row.Kind) {
    case SettingKind::Bool: return !std::get<bool>(default_value);
    case SettingKind::Int: return std::get<int>(default_value) + 44;
    case SettingKind::CommaText: return std::string("/data/,\"/my files/\"");
    case SettingKind::Text: break;
    }
    if (row.Key == "InitialFolder") return std::string(" /my site/");
    if (row.Key == "YoEncoding") return std::string(kYoEncodingWindows1251);
    if (row.Key == "SiteUrl") return std::string("https://example.org/docs/");
    if (row.Key == "Hosting") return std::string("netlify");
    ADD_FAILURE() << row.Key << ": a text row needs a value away from its default here";
    return default_value;
}

inline void SetValue(TSettings& settings, const SettingRow& row, const SettingValue& value) {
    std::visit(
        [&](auto field) {
            using Field = std::remove_reference_t<decltype(settings.*field)>;
            settings.*field = std::get<Field>(value);
        },
        row.Field);
}

inline TSettings WithRowChanged(const std::string& ini, const SettingRow& row) {
    TSettings settings(ini);
    SetValue(settings, row, ChangedValue(row));
    return settings;
}

}  // namespace lm::test
