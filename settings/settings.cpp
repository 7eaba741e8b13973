#include "settings/settings.h"

#include <climits>
#include <optional>
#include <string_view>
#include <utility>

#include "settings/ini_file.h"
#include "settings/ini_location.h"
#include "settings/settings_table.h"

namespace lm {

namespace {

bool ReadBool(const IniReader& ini, std::string_view section, std::string_view key, bool default_value) {
    const std::optional<std::string> value = ini.Value(section, key);
    if (!value) return default_value;
    const std::string text = UnquoteIniValue(*value);
    if (text.empty()) return default_value;
    return text.front() == '1';
}

// A positive whole number written in decimal digits only; anything else,
// and a number too large for an int, gives the default.
int ReadPositiveInt(const IniReader& ini, std::string_view section, std::string_view key, int default_value) {
    const std::optional<std::string> value = ini.Value(section, key);
    const std::optional<int> number = ParsePositiveInt(value ? UnquoteIniValue(*value) : std::string());
    return number ? *number : default_value;
}

// A missing key gives the default; the text of one present, without its
// quotes, is what the row's Read makes of it.
std::string ReadText(const IniReader& ini, const SettingRow& row, std::string default_value) {
    std::optional<std::string> value = ini.Value(row.Section, row.Key);
    if (!value) return default_value;
    std::string text = UnquoteIniValue(std::move(*value));
    return row.Read ? row.Read(std::move(text), default_value) : text;
}

// Sets the row's field from the file.
void LoadRow(const IniReader& ini, const SettingRow& row, TSettings& settings) {
    const SettingValue default_value = DefaultOf(row);
    switch (row.Kind) {
    case SettingKind::Bool:
        settings.*std::get<bool TSettings::*>(row.Field) =
            ReadBool(ini, row.Section, row.Key, std::get<bool>(default_value));
        break;
    case SettingKind::Int:
        settings.*std::get<int TSettings::*>(row.Field) =
            ReadPositiveInt(ini, row.Section, row.Key, std::get<int>(default_value));
        break;
    case SettingKind::Text:
        settings.*std::get<std::string TSettings::*>(row.Field) =
            ReadText(ini, row, std::get<std::string>(default_value));
        break;
    case SettingKind::CommaText:
        // The quotes belong to the comma text: a single quoted folder must not lose them.
        settings.*std::get<std::string TSettings::*>(row.Field) =
            ini.Value(row.Section, row.Key).value_or(std::get<std::string>(default_value));
        break;
    }
}

// The key Save sets for the row: its value as the file writes it, or none at the default.
IniOwnKey OwnKey(const SettingRow& row, const TSettings& settings) {
    IniOwnKey key{row.Section, row.Key, std::nullopt};
    if (AtDefault(row, settings)) return key;
    const std::string text = ValueText(row, settings);
    key.Value = row.Written ? row.Written(text) : text;
    return key;
}

}  // namespace

TSettings::TSettings() : IniFileName(DefaultIniFileName()) { SetDefaults(*this); }

TSettings::TSettings(std::string ini_file_name) : IniFileName(std::move(ini_file_name)) { SetDefaults(*this); }

void TSettings::Load() {
    m_loadFailure.reset();
    if (IniFileMissing(IniFileName)) return;
    std::string bytes;
    try {
        bytes = ReadIniFileBytes(IniFileName);
    } catch (const FileError& e) {
        m_loadFailure = e;
        throw;
    }
    const IniReader ini(bytes);

    for (const SettingRow& row : SettingRows()) LoadRow(ini, row, *this);
}

void TSettings::Save(UnreadFile unread) {
    std::vector<IniOwnKey> keys;
    for (const SettingRow& row : SettingRows()) keys.push_back(OwnKey(row, *this));

    // The file as it is now, since the user may have edited it since Load.
    std::optional<std::string> old;
    std::optional<FileError> unread_reason;
    if (!IniFileMissing(IniFileName)) {
        unread_reason = m_loadFailure;
        try {
            old = ReadIniFileBytes(IniFileName);
        } catch (const FileError& e) {
            unread_reason = e;
        }
    }
    if (unread_reason && unread == UnreadFile::Keep) throw SettingsFileUnread(*unread_reason);

    const std::string text = UpdateIniText(old.value_or(std::string()), keys);
    if (!IniTextIsBlank(text)) {
        ReplaceIniFile(IniFileName, text);
    } else if (old && !unread_reason) {
        RemoveIniFile(IniFileName);
    } else if (unread_reason) {
        // Written over as agreed, yet a file the program never read is not deleted.
        ReplaceIniFile(IniFileName, text);
    }
    m_loadFailure.reset();
}

std::optional<int> ParsePositiveInt(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > INT_MAX) return std::nullopt;
    return int(value);
}

std::vector<std::string> SettingsFieldLines(const TSettings& settings) {
    std::vector<std::string> lines;
    for (const SettingRow& row : SettingRows()) lines.push_back(std::string(row.Key) + "=" + ValueText(row, settings));
    return lines;
}

}  // namespace lm
