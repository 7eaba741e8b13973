#pragma once
// The user's settings and their INI file. The file holds only the values that
// differ from their defaults, so a user who keeps every default has no file.

#include <string>
#include <vector>

namespace lm {

inline constexpr const char* kYoEncodingUtf8 = "UTF-8";
inline constexpr const char* kYoEncodingWindows1251 = "Windows-1251";

class TSettings {
public:
    // Every field at its default; the settings file next to the executable
    // (or in the user's configuration folder when that folder cannot be written).
    TSettings();
    // Every field at its default, with the settings file at the given path.
    explicit TSettings(std::string ini_file_name);

    // Reads the settings file into the fields; a key the file lacks gives the
    // field its default. Without a file the fields stay as they are. Throws
    // std::runtime_error when the file exists but cannot be read.
    void Load();

    // Writes the fields that differ from their defaults to the settings file,
    // replacing it as a whole, or deletes the file when every field is at its
    // default (empties it when its folder will not let it go). Throws
    // std::runtime_error when the file cannot be written or deleted; the old
    // file is then left as it was.
    void Save() const;

    bool AlphaOrder = true;          // link lists sorted alphabetically, not in page order
    bool CheckEYoWords = false;      // the ё check also reports doubtful words
    std::string ExclusionFolders;    // comma text of folders whose files always count as used
    std::string InitialFolder;       // empty, or a folder ending with a delimiter
    bool RecursiveScan = true;
    bool Html5Reading = false;       // pages are read as a browser reads them, not line by line
    bool ShowUnusedAnchors = false;
    bool ShowUnusedFiles = true;
    std::string YoEncoding = kYoEncodingUtf8;  // kYoEncodingUtf8 or kYoEncodingWindows1251
    std::string IniFileName;         // set once at construction
};

// One "Field=value" line per field in declaration order, booleans as 0 or 1;
// IniFileName is left out.
std::vector<std::string> SettingsFieldLines(const TSettings& settings);

}  // namespace lm
