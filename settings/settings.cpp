/*
 * Loads and saves TSettings as an INI file that holds only the keys away from their defaults. Load
 * reads each key through a reader for its kind, and the default fills in when the key is absent.
 * Save builds one entry per key, with a value only when it differs from its default, and merges
 * those entries into the file as it stands on disk. The two share m_loadFailure: Load records a
 * file it could not read, and Save refuses to touch that file unless told to write over it.
 */
#include "settings/settings.h"

#include <climits>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/files.h"
#include "platform/site_url.h"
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

// Only the first character of the unquoted value counts: "1" and "10" read as true, while "0" and
// "yes" read as false. A missing key or an empty value gives the default.
bool ReadBool(const IniReader& ini, std::string_view section, std::string_view key, bool default_value) {
    const std::optional<std::string> value = ini.Value(section, key);
    if (!value) return default_value;
    const std::string text = UnquoteIniValue(*value);
    if (text.empty()) return default_value;
    return text.front() == '1';
}

std::string ReadString(const IniReader& ini, std::string_view section, std::string_view key) {
    const std::optional<std::string> value = ini.Value(section, key);
    // A missing key reads as the empty string. A present one loses its INI quotes.
    return value ? UnquoteIniValue(*value) : std::string();
}

// A positive whole number written in decimal digits only; anything else,
// and a number too large for an int, gives the default.
int ReadPositiveInt(const IniReader& ini, std::string_view section, std::string_view key, int default_value) {
    // Example: "300" gives 300, while "0", "-5", " 12" and "12MB" all give the default, e.g. 256
    // for MaxPageSizeMB.
    const std::optional<int> number = ParsePositiveInt(ReadString(ini, section, key));
    return number ? *number : default_value;
}

}  // namespace

TSettings::TSettings() : IniFileName(DefaultIniFileName()) {}

TSettings::TSettings(std::string ini_file_name) : IniFileName(std::move(ini_file_name)) {}

void TSettings::Load() {
    // Cleared first, so a failure from an earlier Load does not outlive this one, even when the
    // file has since disappeared.
    m_loadFailure.reset();
    // With no file, the fields keep whatever values they had.
    if (IniFileMissing(IniFileName)) return;
    std::string bytes;
    try {
        bytes = ReadIniFileBytes(IniFileName);
    } catch (const FileError& e) {
        // Recorded before rethrowing, so a later Save with UnreadFile::Keep refuses. No field has
        // been assigned yet at this point.
        m_loadFailure = e;
        throw;
    }
    const IniReader ini(bytes);

    // Each field takes its default when its key is absent, so a file holding only the changed keys
    // still sets every field.
    AlphaOrder = ReadBool(ini, kShow, "AlphaOrder", true);
    CheckEYoWords = ReadBool(ini, kCheck, "CheckEYoWords", false);
    CheckExternalLinks = ReadBool(ini, kCheck, "CheckExternalLinks", false);
    CheckExternalFragments = ReadBool(ini, kCheck, "CheckExternalFragments", false);
    // The quotes of the exclusion list belong to its comma text: a single
    // quoted folder must not lose them.
    ExclusionFolders = ini.Value(kCheck, "ExclusionFolders").value_or(std::string());
    SuggestFixes = ReadBool(ini, kCheck, "SuggestFixes", false);
    SourceFolders = ini.Value(kCheck, "SourceFolders").value_or(std::string());
    // "/w/site" becomes "/w/site/", matching what Save writes.
    InitialFolder = WithTrailingDelimiter(ReadString(ini, kScan, "InitialFolder"));
    // The key is spelled as it is in the file and in SettingsFieldLines. A different spelling
    // would not find values already saved.
    RecursiveScan = ReadBool(ini, kScan, "ResursiveScan", true);
    Html5Reading = ReadBool(ini, kScan, "Html5Reading", false);
    MaxPageSizeMB = ReadPositiveInt(ini, kScan, "MaxPageSizeMB", kDefaultMaxPageSizeMB);
    ShowUnusedAnchors = ReadBool(ini, kCheck, "ShowUnusedAnchors", false);
    ShowUnusedFiles = ReadBool(ini, kCheck, "ShowUnusedFiles", true);
    YoEncoding = ReadString(ini, kCheck, "YoEncoding");
    // Any other text, including an empty one, becomes UTF-8: "koi8-r" gives "UTF-8".
    if (YoEncoding != kYoEncodingUtf8 && YoEncoding != kYoEncodingWindows1251) YoEncoding = kYoEncodingUtf8;
    SiteUrl = ReadString(ini, kScan, "SiteUrl");
    // An address NormalizedSiteUrl accepts is replaced by its normalized form. Anything else stays
    // as read.
    if (const std::optional<std::string> url = NormalizedSiteUrl(SiteUrl)) SiteUrl = *url;
    // An unknown profile is kept as written, for the front ends to refuse: no check may quietly go without it.
    const std::string hosting_text = ReadString(ini, kScan, "Hosting");
    const std::optional<lm::Hosting> hosting = HostingFromName(hosting_text);
    // A known name is stored in HostingName's spelling, an empty value becomes "files", and any
    // other text stays as written.
    Hosting = hosting ? std::string(HostingName(*hosting)) : hosting_text.empty() ? kHostingFiles : hosting_text;
}

void TSettings::Save(UnreadFile unread) {
    // In the order the file holds them, which decides the order of its sections.
    auto when = [](bool written, std::string value) { return written ? std::optional(std::move(value)) : std::nullopt; };
    // Booleans that default to true are written only as "0" when false, and the others only as "1"
    // when true.
    const std::vector<IniOwnKey> keys = {
        {kShow, "AlphaOrder", when(!AlphaOrder, "0")},
        {kCheck, "CheckEYoWords", when(CheckEYoWords, "1")},
        {kCheck, "CheckExternalLinks", when(CheckExternalLinks, "1")},
        {kCheck, "CheckExternalFragments", when(CheckExternalFragments, "1")},
        {kCheck, "ExclusionFolders", when(!ExclusionFolders.empty(), ExclusionFolders)},
        {kCheck, "SuggestFixes", when(SuggestFixes, "1")},
        {kCheck, "SourceFolders", when(!SourceFolders.empty(), SourceFolders)},
        {kScan, "InitialFolder", when(!InitialFolder.empty(), QuoteIniValue(WithTrailingDelimiter(InitialFolder)))},
        {kScan, "ResursiveScan", when(!RecursiveScan, "0")},
        {kScan, "Html5Reading", when(Html5Reading, "1")},
        {kScan, "MaxPageSizeMB", when(MaxPageSizeMB != kDefaultMaxPageSizeMB, std::to_string(MaxPageSizeMB))},
        {kCheck, "ShowUnusedAnchors", when(ShowUnusedAnchors, "1")},
        {kCheck, "ShowUnusedFiles", when(!ShowUnusedFiles, "0")},
        {kCheck, "YoEncoding", when(YoEncoding != kYoEncodingUtf8, YoEncoding)},
        {kScan, "SiteUrl", when(!SiteUrl.empty(), QuoteIniValue(SiteUrl))},
        {kScan, "Hosting", when(Hosting != kHostingFiles, Hosting)},
    };

    // The file as it is now, since the user may have edited it since Load.
    std::optional<std::string> old;
    // Starts from Load's failure, so a file that Load could not read stays protected even if it
    // reads now. A failure to read it now replaces that reason.
    std::optional<FileError> unread_reason;
    // A missing file has nothing to protect, so no reason applies even after a failed Load.
    if (!IniFileMissing(IniFileName)) {
        unread_reason = m_loadFailure;
        try {
            old = ReadIniFileBytes(IniFileName);
        } catch (const FileError& e) {
            unread_reason = e;
        }
    }
    // Thrown before anything is written, so the file stays byte for byte as it was.
    if (unread_reason && unread == UnreadFile::Keep) throw SettingsFileUnread(*unread_reason);

    // An unread file contributes nothing here, so the text holds only the program's keys.
    const std::string text = UpdateIniText(old.value_or(std::string()), keys);
    // Non-blank text replaces the file, and blank text deletes a file that was read. A blank
    // result with no file creates nothing.
    if (!IniTextIsBlank(text)) {
        ReplaceIniFile(IniFileName, text);
    } else if (old && !unread_reason) {
        RemoveIniFile(IniFileName);
    } else if (unread_reason) {
        // Written over as agreed, yet a file the program never read is not deleted.
        ReplaceIniFile(IniFileName, text);
    }
    // Reached only after the write or delete succeeded; a throw above leaves the recorded failure
    // in place.
    m_loadFailure.reset();
}

std::optional<int> ParsePositiveInt(std::string_view text) {
    // Ten characters at most keep the value inside a long long: "2147483648" still overflows int
    // and gives nullopt, "0000000001" gives 1, and an eleven-character "00000000001" gives
    // nullopt.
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
    // Unlike Save, every field is listed, defaults included, with texts unquoted and unchanged.
    auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    return {
        "AlphaOrder=" + flag(settings.AlphaOrder),
        "CheckEYoWords=" + flag(settings.CheckEYoWords),
        "CheckExternalLinks=" + flag(settings.CheckExternalLinks),
        "CheckExternalFragments=" + flag(settings.CheckExternalFragments),
        "ExclusionFolders=" + settings.ExclusionFolders,
        "SuggestFixes=" + flag(settings.SuggestFixes),
        "SourceFolders=" + settings.SourceFolders,
        "InitialFolder=" + settings.InitialFolder,
        "ResursiveScan=" + flag(settings.RecursiveScan),
        "Html5Reading=" + flag(settings.Html5Reading),
        "MaxPageSizeMB=" + std::to_string(settings.MaxPageSizeMB),
        "ShowUnusedAnchors=" + flag(settings.ShowUnusedAnchors),
        "ShowUnusedFiles=" + flag(settings.ShowUnusedFiles),
        "YoEncoding=" + settings.YoEncoding,
        "SiteUrl=" + settings.SiteUrl,
        "Hosting=" + settings.Hosting,
    };
}

}  // namespace lm
