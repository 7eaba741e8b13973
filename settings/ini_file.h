#pragma once
// The INI text format of the settings file: a lenient reader for what the
// writer produces and what a person may type, a writer that produces the exact
// bytes of the file, and the file operations that load and replace it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lm {

// Section and key names compare equal when they differ only in the letter
// case of A to Z; other bytes, UTF-8 letters included, must be identical.
bool IniNamesEqual(std::string_view a, std::string_view b);

// One section of an INI text: its name and its "key=value" entries in file order.
struct IniSection {
    struct Entry {
        std::string Key;
        std::string Value;
    };
    std::string Name;
    std::vector<Entry> Entries;
};

// Parsed content of an INI text. Blanks (codes 0 to 32) at both ends of a line
// are ignored, empty lines and lines beginning with ";" are skipped, "[name]"
// opens a section named by the text between the brackets as it stands, lines
// before the first section and lines without "=" are ignored, and a UTF-8
// byte-order mark at the start is dropped. Lines end at CR LF, LF or CR.
class IniReader {
public:
    explicit IniReader(std::string_view content);

    // The value of the first key of that name in the first section of that
    // name, blanks at both ends removed; nullopt when there is no such key.
    // Quotes are left alone: see UnquoteIniValue.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

private:
    std::vector<IniSection> m_sections;
};

// A value of at least two characters enclosed in the same quote character
// (double quote or apostrophe) without those two characters; any other value
// unchanged.
std::string UnquoteIniValue(std::string value);

// The text to write for a value so that reading it back (blanks trimmed, then
// UnquoteIniValue) gives the value again: quoted when blanks at its ends or a
// pair of quotes around it would otherwise be lost; any other value unchanged.
std::string QuoteIniValue(std::string_view value);

// Collects keys and produces the file text: sections in the order of their
// first written key, keys in the order written, "key=value" lines, an empty
// line between sections, every line ending with CR LF.
class IniWriter {
public:
    // Writing a key again replaces its value in place.
    void Write(std::string_view section, std::string_view key, std::string_view value);
    std::string Text() const;

private:
    std::vector<IniSection> m_sections;
};

// One key of the program's own, as it is to be in the file: Value is the
// text to write, or nullopt when the key is to be absent.
struct IniOwnKey {
    std::string_view Section;
    std::string_view Key;
    std::optional<std::string> Value;
};

// The text of an existing file once the program's own keys are set, `keys` in
// the order the writer writes them. A text holding nothing but those keys, the
// headers of their sections and empty lines is written anew, exactly as
// IniWriter writes the keys. Any other text is the user's and keeps every
// other line in place: a key of the program's is replaced on its first line
// (later copies, which a reader never reaches, are dropped) or deleted, a new
// key goes into the first section of its name before the next key of the
// program's or after the section's last key, a missing section is appended
// after an empty line, and a section that only lost keys and holds nothing
// else goes too. Sections and keys are matched as IniReader matches them.
std::string UpdateIniText(std::string_view old, const std::vector<IniOwnKey>& keys);

// True when the text holds nothing but blanks: such a file says nothing.
bool IniTextIsBlank(std::string_view text);

// True when a regular file (symbolic links followed) exists at the path.
bool IniFileExists(const std::string& path);

// True when nothing at all is at the path (symbolic links followed), so there
// is nothing to read; false for anything else, readable or not.
bool IniFileMissing(const std::string& path);

// The whole content of the file; throws std::runtime_error when it cannot be
// opened or read, or is no regular file.
std::string ReadIniFileBytes(const std::string& path);

// Replaces the file with the given content, whole or not at all (a symbolic
// link is kept and the file it points to replaced). A missing folder is
// created. Throws std::runtime_error on any failure, the old file left byte
// for byte as it was; a folder that refuses a temporary file refuses the save.
void ReplaceIniFile(const std::string& path, std::string_view content);

// Deletes the file if there is one. Throws std::runtime_error when a file is
// there and cannot be deleted.
void RemoveIniFile(const std::string& path);

}  // namespace lm
