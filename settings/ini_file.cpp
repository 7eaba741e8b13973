/*
 * Reads, writes and updates the INI text of the settings file, and loads and replaces the file on
 * disk. SplitIniLines turns a text into classified lines that keep their own line ends. IniReader
 * builds sections from those lines and IniWriter lays out a fresh text. UpdateIniText either
 * rewrites a file that holds only the program's keys, or patches the user's lines in place through
 * SetOwnKey and then DropEmptiedSections. All section and key names are matched through
 * IniNamesEqual, and the file calls report failures through ThrowFileError.
 */
#include "settings/ini_file.h"

#include "platform/replace_file.h"
#include "platform/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace lm {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Reports whether the mark was there, so that UpdateIniText can put it back in front of the
// patched text.
bool DropBom(std::string_view& text) {
    if (text.substr(0, kBom.size()) != kBom) return false;
    text.remove_prefix(kBom.size());
    return true;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimBlanks(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// One line of a file being updated, with the line end it had.
struct IniLine {
    // Comment lines (starting with ';') and lines with neither brackets nor "=" stay Other. No
    // update step ever erases them.
    enum Kind { Blank, Header, Key, Other } LineKind = Other;
    std::string Text;  // without its line end
    std::string End;   // "\r\n", "\n", "\r", or empty on a last line without one
    std::string Name;  // the section of a header, the key of a key line
    // Set by SetOwnKey when it erases a key line under this header, and read by
    // DropEmptiedSections.
    bool LostKeys = false;  // a header whose section lost keys of the program's
};

// An empty content gives no lines at all. A line's text and its end are kept apart, so that a
// patched file gets back the same line ends. For example, " [Show] \r\n" becomes a Header named
// "Show" with End "\r\n".
std::vector<IniLine> SplitIniLines(std::string_view content) {
    std::vector<IniLine> lines;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = content.size();
        IniLine line;
        line.Text = content.substr(pos, end - pos);
        pos = end;
        // A CR directly followed by an LF makes one line end; a lone CR or a lone LF each end a
        // line.
        if (pos < content.size() && content[pos] == '\r') ++pos;
        if (pos < content.size() && content[pos] == '\n') ++pos;
        line.End = content.substr(end, pos - end);
        const std::string_view trimmed = TrimBlanks(line.Text);
        if (trimmed.empty()) {
            line.LineKind = IniLine::Blank;
        } else if (trimmed.front() == ';') {
            line.LineKind = IniLine::Other;
        } else if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            line.LineKind = IniLine::Header;
            line.Name = trimmed.substr(1, trimmed.size() - 2);
        } else if (const size_t equals = trimmed.find('='); equals != std::string_view::npos) {
            line.LineKind = IniLine::Key;
            line.Name = TrimBlanks(trimmed.substr(0, equals));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCase(a, b); }

// Key lines before any header are dropped. A repeated header opens a second section instead of
// merging with the first. The value is everything after the first "=" of the line, trimmed.
IniReader::IniReader(std::string_view content) {
    DropBom(content);
    for (const IniLine& line : SplitIniLines(content)) {
        if (line.LineKind == IniLine::Header) m_sections.push_back({line.Name, {}});
        if (line.LineKind != IniLine::Key || m_sections.empty()) continue;
        const std::string_view text = line.Text;
        m_sections.back().Entries.push_back({line.Name, std::string(TrimBlanks(text.substr(text.find('=') + 1)))});
    }
}

std::optional<std::string> IniReader::Value(std::string_view section, std::string_view key) const {
    for (const IniSection& s : m_sections) {
        if (!IniNamesEqual(s.Name, section)) continue;
        // Only the first section of a name is consulted, even when a later
        // one of the same name holds the key.
        for (const IniSection::Entry& e : s.Entries) {
            if (IniNamesEqual(e.Key, key)) return e.Value;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string UnquoteIniValue(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Example: " a" is written as "\" a\"", which reads back, trimmed and then unquoted, as " a".
// Likewise "'x'" becomes "\"'x'\"", so that only the outer pair is removed on reading.
std::string QuoteIniValue(std::string_view value) {
    const bool loses_blanks = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool loses_quotes = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                              value.back() == value.front();
    if (!loses_blanks && !loses_quotes) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

// Write only adds a section when no name matches, so at most one section matches here. A section
// is created together with its first key, so Text never writes an empty section.
void IniWriter::Write(std::string_view section, std::string_view key, std::string_view value) {
    IniSection* target = nullptr;
    for (IniSection& s : m_sections) {
        if (IniNamesEqual(s.Name, section)) target = &s;
    }
    if (target == nullptr) target = &m_sections.emplace_back(IniSection{std::string(section), {}});
    for (IniSection::Entry& e : target->Entries) {
        if (IniNamesEqual(e.Key, key)) {
            e.Value = value;
            return;
        }
    }
    target->Entries.push_back({std::string(key), std::string(value)});
}

// Example: writing A.x=1 and then B.y=2 gives "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n". The empty line
// goes before each section but the first, and a writer with nothing written gives an empty text.
std::string IniWriter::Text() const {
    std::string text;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += '[';
        text += m_sections[i].Name;
        text += "]\r\n";
        for (const IniSection::Entry& e : m_sections[i].Entries) {
            text += e.Key;
            text += '=';
            text += e.Value;
            text += "\r\n";
        }
    }
    return text;
}

namespace {

// The largest size_t, used to mean no header. Adding one to it wraps to 0, which the loop in
// SetOwnKey must guard against.
constexpr size_t kNoSection = static_cast<size_t>(-1);

// The header line whose section holds line `i`.
size_t SectionOf(const std::vector<IniLine>& lines, size_t i) {
    while (i-- > 0) {
        if (lines[i].LineKind == IniLine::Header) return i;
    }
    return kNoSection;
}

// The index in `keys` of the program's key named so in that section; keys.size() for a foreign one.
size_t OwnKeyIndex(const std::vector<IniOwnKey>& keys, std::string_view section, std::string_view key) {
    size_t k = 0;
    while (k < keys.size() && !(IniNamesEqual(keys[k].Section, section) && IniNamesEqual(keys[k].Key, key))) ++k;
    return k;
}

// Blank lines always count as the program's. A header counts when any own key names its section,
// and a key line counts when it is an own key under its nearest header. A comment, an Other line
// or a key before the first header makes the text the user's. An own key counts even when its
// Value is nullopt, so its line vanishes in the rewrite.
bool IsOwnLine(const std::vector<IniLine>& lines, size_t i, const std::vector<IniOwnKey>& keys) {
    const IniLine& line = lines[i];
    if (line.LineKind == IniLine::Blank) return true;
    if (line.LineKind == IniLine::Header) {
        for (const IniOwnKey& key : keys) {
            if (IniNamesEqual(key.Section, line.Name)) return true;
        }
        return false;
    }
    const size_t section = SectionOf(lines, i);
    return line.LineKind == IniLine::Key && section != kNoSection &&
           OwnKeyIndex(keys, lines[section].Name, line.Name) < keys.size();
}

// Keys whose Value is nullopt are skipped, so a list without values gives an empty text. No
// byte-order mark is written on this path.
std::string WrittenAnew(const std::vector<IniOwnKey>& keys) {
    IniWriter writer;
    for (const IniOwnKey& key : keys) {
        if (key.Value) writer.Write(key.Section, key.Key, *key.Value);
    }
    return writer.Text();
}

// Lines made by the program always end with CR LF and start with LostKeys false.
IniLine NewLine(IniLine::Kind kind, std::string text, std::string name) {
    return IniLine{kind, std::move(text), "\r\n", std::move(name), false};
}

size_t FirstSection(const std::vector<IniLine>& lines, std::string_view name) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].LineKind == IniLine::Header && IniNamesEqual(lines[i].Name, name)) return i;
    }
    return kNoSection;
}

// Sets one key of the program's among the user's lines. Only the first copy
// in the first section of its name is what a reader sees: that one is kept,
// every other copy goes, so the file reads back as it was saved.
void SetOwnKey(std::vector<IniLine>& lines, const std::vector<IniOwnKey>& keys, size_t k) {
    const IniOwnKey& own = keys[k];
    const size_t first_section = FirstSection(lines, own.Section);
    size_t read_line = kNoSection;
    // The loop condition checks kNoSection itself, because first_section + 1 wraps to 0 when the
    // section is absent.
    for (size_t i = first_section + 1; first_section != kNoSection && i < lines.size(); ++i) {
        if (lines[i].LineKind == IniLine::Header) break;
        if (lines[i].LineKind == IniLine::Key && IniNamesEqual(lines[i].Name, own.Key)) {
            read_line = i;
            break;
        }
    }
    // A line is reused only when the key keeps a value and a reader would already see a line for
    // it. Otherwise every copy is erased below, and a value gets a new line.
    const bool keep = own.Value && read_line != kNoSection;
    if (keep) {
        // The line keeps its place and its line end; the key gets its own spelling.
        lines[read_line].Text = std::string(own.Key) + "=" + *own.Value;
        lines[read_line].Name = own.Key;
    }
    // Runs backwards, so that an erase does not shift lines not yet visited. Every erased line
    // lies after read_line, so that index stays valid. Copies in later sections of the same name
    // go too, and their headers are marked LostKeys.
    for (size_t i = lines.size(); i-- > 0;) {
        if ((keep && i == read_line) || lines[i].LineKind != IniLine::Key || !IniNamesEqual(lines[i].Name, own.Key))
            continue;
        const size_t section = SectionOf(lines, i);
        if (section == kNoSection || !IniNamesEqual(lines[section].Name, own.Section)) continue;
        lines[section].LostKeys = true;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!own.Value || keep) return;

    IniLine line = NewLine(IniLine::Key, std::string(own.Key) + "=" + *own.Value, std::string(own.Key));
    // If the last line has no line end, it gets CR LF so the new header starts on a line of its
    // own. An empty line is put in front of the header unless the last line is already blank.
    if (first_section == kNoSection) {
        if (!lines.empty() && lines.back().End.empty()) lines.back().End = "\r\n";
        if (!lines.empty() && lines.back().LineKind != IniLine::Blank) lines.push_back(NewLine(IniLine::Blank, "", ""));
        lines.push_back(NewLine(IniLine::Header, "[" + std::string(own.Section) + "]", std::string(own.Section)));
        lines.push_back(std::move(line));
        return;
    }
    // Before the next key of the program's, so that its keys keep their order;
    // else after the section's last key, before any comment that leads into
    // the next section.
    size_t at = first_section + 1;
    // Example: with keys A.x, A.y, A.z and a section holding only "y=..", setting x (k 0) meets y
    // with order 1 and is inserted before it. Setting z (k 2) goes after y. If the section has no
    // key line, `at` stays directly after the header.
    for (size_t i = first_section + 1; i < lines.size() && lines[i].LineKind != IniLine::Header; ++i) {
        if (lines[i].LineKind != IniLine::Key) continue;
        const size_t order = OwnKeyIndex(keys, own.Section, lines[i].Name);
        if (order > k && order < keys.size()) {
            at = i;
            break;
        }
        at = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// A section that lost keys of the program's and holds nothing else goes with
// its empty lines, so no empty [SHOW] is left behind.
void DropEmptiedSections(std::vector<IniLine>& lines) {
    // A marked section counts as empty when only blank lines follow it up to the next header or
    // the end. At the end of the text, the blanks before the header go as well. Example:
    // "[A]\r\nk=1\r\n\r\n[SHOW]\r\n" with SHOW marked becomes "[A]\r\nk=1\r\n".
    for (size_t header = lines.size(); header-- > 0;) {
        if (lines[header].LineKind != IniLine::Header || !lines[header].LostKeys) continue;
        size_t end = header + 1;
        while (end < lines.size() && lines[end].LineKind == IniLine::Blank) ++end;
        if (end < lines.size() && lines[end].LineKind != IniLine::Header) continue;
        size_t begin = header;
        if (end == lines.size()) {
            while (begin > 0 && lines[begin - 1].LineKind == IniLine::Blank) --begin;
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin), lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

}  // namespace

std::string UpdateIniText(std::string_view old, const std::vector<IniOwnKey>& keys) {
    const bool bom = DropBom(old);
    std::vector<IniLine> lines = SplitIniLines(old);
    bool only_own = true;
    // An empty old text has no lines, so it counts as holding only the program's keys and is
    // written anew.
    for (size_t i = 0; i < lines.size() && only_own; ++i) only_own = IsOwnLine(lines, i, keys);
    if (only_own) return WrittenAnew(keys);

    for (size_t k = 0; k < keys.size(); ++k) SetOwnKey(lines, keys, k);
    DropEmptiedSections(lines);
    // The byte-order mark is restored only when some line is left to follow it.
    std::string text = bom && !lines.empty() ? std::string(kBom) : std::string();
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i].Text;
        // A line without an end that is no longer last, for example after a key was inserted
        // behind it, gets CR LF. The last line keeps its own end or none.
        text += lines[i].End.empty() && i + 1 < lines.size() ? std::string_view("\r\n") : std::string_view(lines[i].End);
    }
    return text;
}

bool IniTextIsBlank(std::string_view text) {
    DropBom(text);
    return TrimBlanks(text).empty();
}

bool IniFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ENOTDIR covers a path that runs through a file, such as "file/x". Any other failure, such as a
// denied search permission, counts as not missing.
bool IniFileMissing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string ReadIniFileBytes(const std::string& path) {
    // Opening never waits (a FIFO put in the file's place), and only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) ThrowFileError(FileTask::OpenSettings, path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // A folder is reported as EISDIR. Any other kind of file, or a failed fstat (which leaves
        // st zeroed), is reported as EINVAL.
        ThrowFileError(FileTask::OpenSettings, path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            // errno is saved before close, which may overwrite it.
            const int error = errno;
            ::close(fd);
            ThrowFileError(FileTask::ReadSettings, path, error);
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

void ReplaceIniFile(const std::string& path, std::string_view content) {
    // Links are resolved first, so that a missing folder is created where the file will really be
    // written. The replacement itself is given the original path.
    const std::string target = FollowFileLinks(path, FileTask::SaveSettings);
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(target), ec);
    if (ec) ThrowFileError(FileTask::SaveSettings, path, ec.value());
    ReplaceFileContent(path, content, FileTask::SaveSettings);
}

void RemoveIniFile(const std::string& path) { RemoveFile(path, FileTask::RemoveSettings); }

}  // namespace lm
