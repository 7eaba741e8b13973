#pragma once
// The user's settings and their INI file. The file holds only the values that
// differ from their defaults, so a user who keeps every default has no file.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replace_file.h"

namespace lm {

inline constexpr const char* kYoEncodingUtf8 = "UTF-8";
inline constexpr const char* kYoEncodingWindows1251 = "Windows-1251";
inline constexpr const char* kHostingFiles = "files";
inline constexpr int kDefaultMaxPageSizeMB = 256;

class TSettings {
public:
    // Every field at its default; the settings file next to the executable
    // (or in the user's configuration folder when that folder cannot be written).
    TSettings();
    // Every field at its default, with the settings file at the given path.
    explicit TSettings(std::string ini_file_name);

    // Reads the settings file into the fields; a key the file lacks gives the
    // field its default. Without a file the fields stay as they are. Throws
    // std::runtime_error when the file exists but cannot be read, and
    // remembers that, so that Save does not destroy a file it never read.
    void Load();

    // What Save does with a settings file the program could not read.
    enum class UnreadFile {
        Keep,       // refuse to save (SettingsFileUnread)
        Overwrite,  // the user agreed: write over it
    };

    // Sets the program's own keys in the settings file: a value away from
    // its default is written, one back at its default removed; sections, keys
    // and comments of the user's stay where they are. A file left with nothing
    // is deleted, but only one the program read. The file is replaced whole
    // or left byte for byte as it was. Throws SettingsFileUnread when the file
    // could not be read, now or by Load, unless told to write over it, and
    // std::runtime_error when it cannot be written or deleted.
    void Save(UnreadFile unread = UnreadFile::Keep);

    // The defaults, the INI keys and the JSON names are rows of settings/settings_table.cpp.
    bool AlphaOrder;                 // link lists sorted alphabetically, not in page order
    bool CheckEYoWords;              // the ё check also reports doubtful words
    bool CheckExternalLinks;         // the integrity check also asks the network about http and https links
    bool CheckExternalFragments;     // with external links: the anchors they name are looked up on their pages
    std::string ExclusionFolders;    // comma text of folders whose files always count as used
    bool SuggestFixes;               // the integrity check suggests a replacement for a broken local entry
    std::string SourceFolders;       // comma text of folders of the site's sources, where failing entries are looked up
    std::string InitialFolder;       // empty, or a folder ending with a delimiter
    bool RecursiveScan;
    bool Html5Reading;  // pages are read as a browser reads them, not line by line
    int MaxPageSizeMB;  // a larger page (in megabytes of 1,048,576 bytes) is not read
    bool ShowUnusedAnchors;
    bool ShowUnusedFiles;
    std::string YoEncoding;  // kYoEncodingUtf8 or kYoEncodingWindows1251
    // The site's public address ("https://example.org/docs/"), empty when
    // unknown; a text that is no such address is kept as read, for the front
    // ends to refuse.
    std::string SiteUrl;
    std::string Hosting;             // a name of HostingFromName: where the site is published
    std::string IniFileName;         // set once at construction

private:
    std::optional<FileError> m_loadFailure;  // why Load could not read the file; none once read
};

// Save refused to touch a settings file it could not read; the FileError
// it is says why the file could not be read.
class SettingsFileUnread : public FileError {
public:
    explicit SettingsFileUnread(const FileError& reason) : FileError(reason) {}
};

// The number a text of decimal digits (nothing else, no sign) writes when it
// is at least 1 and fits an int; nullopt otherwise.
std::optional<int> ParsePositiveInt(std::string_view text);

// One "Key=value" line per row of the table of settings, in its order, with
// the key as the INI file spells it (RecursiveScan is "ResursiveScan"),
// booleans as 0 or 1, numbers in decimal; IniFileName is left out.
std::vector<std::string> SettingsFieldLines(const TSettings& settings);

}  // namespace lm
