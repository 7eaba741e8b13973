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

const char kWriteFailed[] = "Не удалось сохранить настройки в файл";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimBlanks(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCase(a, b); }

IniReader::IniReader(std::string_view content) {
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view line = TrimBlanks(content.substr(pos, end - pos));
        pos = end;
        if (pos < content.size() && content[pos] == '\r') ++pos;
        if (pos < content.size() && content[pos] == '\n') ++pos;

        if (line.empty() || line.front() == ';') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            m_sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        const size_t equals = line.find('=');
        if (m_sections.empty() || equals == std::string_view::npos) continue;
        m_sections.back().Entries.push_back(
            {std::string(TrimBlanks(line.substr(0, equals))), std::string(TrimBlanks(line.substr(equals + 1)))});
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

std::string QuoteIniValue(std::string_view value) {
    const bool loses_blanks = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool loses_quotes = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                              value.back() == value.front();
    if (!loses_blanks && !loses_quotes) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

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

bool IniFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadIniFileBytes(const std::string& path) {
    // Opening never waits (a FIFO put in the file's place), and only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) ThrowFileError("Не удалось открыть файл настроек", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ThrowFileError("Не удалось открыть файл настроек", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            ThrowFileError("Не удалось прочитать файл настроек", path, error);
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

void ReplaceIniFile(const std::string& path, std::string_view content) {
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(path), ec);
    if (ec) ThrowFileError(kWriteFailed, path, ec.value());
    ReplaceFileContent(path, content, kWriteFailed);
}

void RemoveIniFile(const std::string& path) { RemoveOrEmptyFile(path, "Не удалось удалить файл настроек"); }

}  // namespace lm
