/*
 * Holds the single table of settings and derives everything else from it. That covers the rows in
 * file order, the rows in JSON order, a field's value, its default and whether it sits at that
 * default, its INI text, and resetting every field to its default. Text rows may carry Read and
 * Written hooks that reshape a value as it enters or leaves the file. RowsAgree checks at compile
 * time that each row's field, default and kind match and that the JSON places are consecutive.
 */
#include "settings/settings_table.h"

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/files.h"
#include "platform/site_url.h"
#include "settings/ini_file.h"

namespace lm {

namespace {

// A folder text gets the platform's delimiter unless it already ends with one
// of either kind (files written elsewhere may hold "\\"); an empty one stays empty.
std::string WithTrailingDelimiter(std::string folder) {
    return folder.empty() ? folder : IncludeTrailingDelimiter(folder);
}

// The default is ignored: an empty text stays empty, and any other folder gains a trailing
// delimiter.
std::string ReadFolder(std::string text, std::string_view) { return WithTrailingDelimiter(std::move(text)); }

std::string WrittenFolder(std::string_view folder) { return QuoteIniValue(WithTrailingDelimiter(std::string(folder))); }

std::string ReadEncoding(std::string text, std::string_view default_value) {
    // Example: "cp1251" gives the default "UTF-8".
    if (text == kYoEncodingUtf8 || text == kYoEncodingWindows1251) return text;
    return std::string(default_value);
}

// An address that is no site address is kept as read, for the front ends to refuse.
std::string ReadSiteUrl(std::string text, std::string_view) {
    if (std::optional<std::string> url = NormalizedSiteUrl(text)) return std::move(*url);
    return text;
}

std::string WrittenQuoted(std::string_view value) { return QuoteIniValue(value); }

// An unknown profile is kept as written, for the front ends to refuse: no
// check may quietly go without it.
std::string ReadHosting(std::string text, std::string_view default_value) {
    // A known name takes its canonical spelling, an empty one the default, and anything else is
    // kept.
    if (const std::optional<lm::Hosting> hosting = HostingFromName(text)) return std::string(HostingName(*hosting));
    return text.empty() ? std::string(default_value) : text;
}

using enum SettingKind;
using enum SettingInJson;
using T = TSettings;

// clang-format off
constexpr SettingRow kRows[] = {
//   section  key                   kind       field                    default                 JSON name            in JSON          place  CLI option           Read          Written
    {"SHOW",  "AlphaOrder",         Bool,      &T::AlphaOrder,          true,                   "alpha_order",       Always,          9,     "--natural-order"},
    {"CHECK", "CheckEYoWords",      Bool,      &T::CheckEYoWords,       false,                  "doubtful",          Always,          8,     "--doubtful"},
    {"CHECK", "CheckExternalLinks", Bool,      &T::CheckExternalLinks,  false,                  "external_links",    AwayFromDefault, 12,    "--external"},
    {"CHECK", "CheckExternalFragments", Bool,  &T::CheckExternalFragments, false,              "external_fragments", AwayFromDefault, 13,   "--external-fragments"},
    {"CHECK", "ExclusionFolders",   CommaText, &T::ExclusionFolders,    "",                     "exclusion_folders", Always,          6,     "--exclude"},
    {"CHECK", "SuggestFixes",       Bool,      &T::SuggestFixes,        false,                  "suggest_fixes",     AwayFromDefault, 14,    "--suggest"},
    {"CHECK", "SourceFolders",      CommaText, &T::SourceFolders,       "",                     "source_folders",    AwayFromDefault, 15,    "--sources"},
    // A new CHECK setting may come here; a new JSON name takes the next free place.
    {"SCAN",  "InitialFolder",      Text,      &T::InitialFolder,       "",                     "",                  No,              0,     "",                  ReadFolder,   WrittenFolder},
    {"SCAN",  "ResursiveScan",      Bool,      &T::RecursiveScan,       true,                   "recursive",         Always,          1,     "--no-recursive"},
    {"SCAN",  "Html5Reading",       Bool,      &T::Html5Reading,        false,                  "html5",             Always,          2,     "--html5"},
    {"SCAN",  "MaxPageSizeMB",      Int,       &T::MaxPageSizeMB,       kDefaultMaxPageSizeMB,  "max_page_size_mb",  Always,          3,     "--max-page-size"},
    {"CHECK", "ShowUnusedAnchors",  Bool,      &T::ShowUnusedAnchors,   false,                  "unused_anchors",    Always,          4,     "--unused-anchors"},
    {"CHECK", "ShowUnusedFiles",    Bool,      &T::ShowUnusedFiles,     true,                   "unused_files",      Always,          5,     "--no-unused-files"},
    {"CHECK", "YoEncoding",         Text,      &T::YoEncoding,          kYoEncodingUtf8,        "encoding",          Always,          7,     "--encoding",        ReadEncoding},
    {"SCAN",  "SiteUrl",            Text,      &T::SiteUrl,             "",                     "site_url",          AwayFromDefault, 10,    "--site-url",        ReadSiteUrl,  WrittenQuoted},
    {"SCAN",  "Hosting",            Text,      &T::Hosting,             kHostingFiles,          "hosting",           AwayFromDefault, 11,    "--hosting",         ReadHosting},
};
// clang-format on

// A row's field, default and kind must agree, and the JSON places must be 1 to the number of JSON names.
consteval bool RowsAgree() {
    // Variant alternatives run bool, int, string, so Bool maps to index 0, Int to 1, and both Text
    // and CommaText to 2. A JSON name, an InJson other than No and a nonzero place must all appear
    // together. Each place from 1 to the number of names must be used exactly once, so with n
    // names none can lie beyond n. Two rows at place 7, for example, would make the count 2 and
    // return false.
    int json_names = 0;
    for (const SettingRow& row : kRows) {
        const size_t type = row.Kind == Bool ? 0 : row.Kind == Int ? 1 : 2;
        if (row.Field.index() != type || row.Default.index() != type) return false;
        if ((row.Read || row.Written) && row.Kind != Text) return false;
        if (row.JsonName.empty() != (row.InJson == No) || row.JsonName.empty() != (row.JsonPlace == 0)) return false;
        if (!row.JsonName.empty()) ++json_names;
    }
    for (int place = 1; place <= json_names; ++place) {
        int rows = 0;
        for (const SettingRow& row : kRows) rows += row.JsonPlace == place ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}
// A table that breaks these rules stops the build instead of misbehaving at run time.
static_assert(RowsAgree());

}  // namespace

std::span<const SettingRow> SettingRows() { return kRows; }

std::span<const SettingRow* const> JsonSettingRows() {
    // Built once, on the first call. The pointers stay valid because kRows has static storage, and
    // unique places make the order fixed.
    static const std::vector<const SettingRow*> rows = [] {
        std::vector<const SettingRow*> in_json;
        for (const SettingRow& row : kRows)
            if (row.InJson != No) in_json.push_back(&row);
        std::sort(in_json.begin(), in_json.end(),
                  [](const SettingRow* a, const SettingRow* b) { return a->JsonPlace < b->JsonPlace; });
        return in_json;
    }();
    return rows;
}

SettingValue ValueOf(const SettingRow& row, const TSettings& settings) {
    // Reads the member the row points at into the variant alternative of the same type.
    return std::visit([&](auto field) { return SettingValue(settings.*field); }, row.Field);
}

SettingValue DefaultOf(const SettingRow& row) {
    return std::visit(
        [](auto value) {
            // A string_view default becomes a std::string, so it can compare equal to a string
            // field's value.
            if constexpr (std::is_same_v<decltype(value), std::string_view>) return SettingValue(std::string(value));
            else return SettingValue(value);
        },
        row.Default);
}

// Variant equality needs the same alternative and equal values: MaxPageSizeMB at 256 matches its
// int default 256.
bool AtDefault(const SettingRow& row, const TSettings& settings) { return ValueOf(row, settings) == DefaultOf(row); }

std::string ValueText(const SettingRow& row, const TSettings& settings) {
    const SettingValue value = ValueOf(row, settings);
    // The row's Written hook is not applied here, so a folder comes out unquoted.
    if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "1" : "0";
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    return std::get<std::string>(value);
}

void SetDefaults(TSettings& settings) {
    for (const SettingRow& row : kRows) {
        std::visit(
            [&](auto field) {
                using Field = std::remove_reference_t<decltype(settings.*field)>;
                // A string field takes its default from the string_view alternative, and any other
                // field from its own type. std::get would throw on a mismatch, which RowsAgree
                // rules out.
                settings.*field =
                    Field(std::get<std::conditional_t<std::is_same_v<Field, std::string>, std::string_view, Field>>(
                        row.Default));
            },
            row.Field);
    }
}

}  // namespace lm
