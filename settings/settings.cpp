#include "settings/settings.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "settings/ini_file.h"
#include "settings/ini_location.h"

namespace lm {

namespace {

constexpr std::string_view kShow = "SHOW";
constexpr std::string_view kCheck = "CHECK";
constexpr std::string_view kScan = "SCAN";

// A folder text gets the platform's delimiter unless it already ends with one
// of either kind (files written elsewhere may hold "\\"); an empty one stays empty.
std::string WithTrailingDelimiter(const std::string& folder) {
    return folder.empty() ? folder : IncludeTrailingDelimiter(folder);
}

bool ReadBool(const IniReader& ini, std::string_view section, std::string_view key, bool default_value) {
    const std::optional<std::string> value = ini.Value(section, key);
    if (!value) return default_value;
    const std::string text = UnquoteIniValue(*value);
    if (text.empty()) return default_value;
    return text.front() == '1';
}

std::string ReadString(const IniReader& ini, std::string_view section, std::string_view key) {
    const std::optional<std::string> value = ini.Value(section, key);
    return value ? UnquoteIniValue(*value) : std::string();
}

}  // namespace

TSettings::TSettings() : IniFileName(DefaultIniFileName()) {}

TSettings::TSettings(std::string ini_file_name) : IniFileName(std::move(ini_file_name)) {}

void TSettings::Load() {
    if (!IniFileExists(IniFileName)) return;
    const IniReader ini(ReadIniFileBytes(IniFileName));

    AlphaOrder = ReadBool(ini, kShow, "AlphaOrder", true);
    CheckEYoWords = ReadBool(ini, kCheck, "CheckEYoWords", false);
    // The quotes of the exclusion list belong to its comma text: a single
    // quoted folder must not lose them.
    ExclusionFolders = ini.Value(kCheck, "ExclusionFolders").value_or(std::string());
    InitialFolder = WithTrailingDelimiter(ReadString(ini, kScan, "InitialFolder"));
    RecursiveScan = ReadBool(ini, kScan, "ResursiveScan", true);
    ShowUnusedAnchors = ReadBool(ini, kCheck, "ShowUnusedAnchors", false);
    ShowUnusedFiles = ReadBool(ini, kCheck, "ShowUnusedFiles", true);
    YoEncoding = ReadString(ini, kCheck, "YoEncoding");
    if (YoEncoding != kYoEncodingUtf8 && YoEncoding != kYoEncodingWindows1251) YoEncoding = kYoEncodingUtf8;
}

void TSettings::Save() const {
    // The order of these writes decides the order of the sections in the file.
    IniWriter ini;
    if (!AlphaOrder) ini.Write(kShow, "AlphaOrder", "0");
    if (CheckEYoWords) ini.Write(kCheck, "CheckEYoWords", "1");
    if (!ExclusionFolders.empty()) ini.Write(kCheck, "ExclusionFolders", ExclusionFolders);
    if (!InitialFolder.empty()) ini.Write(kScan, "InitialFolder", QuoteIniValue(WithTrailingDelimiter(InitialFolder)));
    if (!RecursiveScan) ini.Write(kScan, "ResursiveScan", "0");
    if (ShowUnusedAnchors) ini.Write(kCheck, "ShowUnusedAnchors", "1");
    if (!ShowUnusedFiles) ini.Write(kCheck, "ShowUnusedFiles", "0");
    if (YoEncoding != kYoEncodingUtf8) ini.Write(kCheck, "YoEncoding", YoEncoding);

    if (ini.Empty()) {
        RemoveIniFile(IniFileName);
    } else {
        ReplaceIniFile(IniFileName, ini.Text());
    }
}

std::vector<std::string> SettingsFieldLines(const TSettings& settings) {
    auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    return {
        "AlphaOrder=" + flag(settings.AlphaOrder),
        "CheckEYoWords=" + flag(settings.CheckEYoWords),
        "ExclusionFolders=" + settings.ExclusionFolders,
        "InitialFolder=" + settings.InitialFolder,
        "RecursiveScan=" + flag(settings.RecursiveScan),
        "ShowUnusedAnchors=" + flag(settings.ShowUnusedAnchors),
        "ShowUnusedFiles=" + flag(settings.ShowUnusedFiles),
        "YoEncoding=" + settings.YoEncoding,
    };
}

}  // namespace lm
