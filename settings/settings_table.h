#pragma once
// The one table of the user's settings. Each row names a field of TSettings
// with its default, where the INI file keeps it, what the JSON header of
// linkmeter-cli calls it and the option of linkmeter-cli that sets it; the
// defaults, Load, Save, the settings listing and the JSON header all read
// the rows, so a new setting is a field, one row and its control.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings/settings.h"

namespace lm {

// How a value is written in the INI file and the settings listing.
enum class SettingKind {
    Bool,       // 0 or 1; read as true when the value starts with 1
    Int,        // decimal digits, a whole number from 1; any other text gives the default
    Text,       // read without its quotes, written as the row's Written makes it
    CommaText,  // a list as comma text, read and written as it stands, quotes and all
};

// What a row's JSON name is given in the header of a JSON report.
enum class SettingInJson {
    No,
    Always,
    AwayFromDefault,  // only when not at its default, so a run that leaves it alone reads as before
};

using SettingField = std::variant<bool TSettings::*, int TSettings::*, std::string TSettings::*>;
using SettingDefault = std::variant<bool, int, std::string_view>;
using SettingValue = std::variant<bool, int, std::string>;

struct SettingRow {
    std::string_view Section;  // the INI section, without brackets
    std::string_view Key;      // the INI key, also the name in the settings listing
    SettingKind Kind;
    SettingField Field;
    SettingDefault Default;
    std::string_view JsonName;  // the key in the JSON header's "settings"; empty when it has none
    SettingInJson InJson;
    int JsonPlace;               // the header's keys come in the order of these numbers
    std::string_view CliOption;  // the option of linkmeter-cli that sets it; empty when none does
    // Text only: what Load keeps of the text read (without its quotes), given
    // the default; nullptr keeps the text as it stands.
    std::string (*Read)(std::string text, std::string_view default_value) = nullptr;
    // Text only: the form Save writes of a value; nullptr writes it as it stands.
    std::string (*Written)(std::string_view value) = nullptr;
};

// The rows in the order Save writes their keys, which decides the order of
// the file's sections, and the settings listing prints them.
std::span<const SettingRow> SettingRows();

// The rows with a JSON name, in the order of the JSON header.
std::span<const SettingRow* const> JsonSettingRows();

SettingValue ValueOf(const SettingRow& row, const TSettings& settings);
SettingValue DefaultOf(const SettingRow& row);
bool AtDefault(const SettingRow& row, const TSettings& settings);

// The value as the INI file and the settings listing spell it: 0 or 1,
// decimal digits or the text itself.
std::string ValueText(const SettingRow& row, const TSettings& settings);

// Every field of the table at its default.
void SetDefaults(TSettings& settings);

}  // namespace lm
