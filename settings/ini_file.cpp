#include "settings/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace lm {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimBlanks(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

char UpperAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

[[noreturn]] void ThrowFileError(const char* what, const std::string& path, int error) {
    throw std::runtime_error(std::string(what) + " \"" + path + "\": " + std::generic_category().message(error));
}

// The folder part of a path without its trailing "/"; "." for a bare file name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Creates a new, empty temporary file beside `path`; -1 with errno set on failure.
int CreateTempBeside(const std::string& path, std::string& temp_path) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

const char kWriteFailed[] = "Не удалось сохранить настройки в файл";

// The folder will not take a new file or give up the old one (it is read-only,
// or sticky and the file is another user's), though the file itself may be
// writable: then the settings still reach the file, written over in place.
bool FolderRefuses(int error) { return error == EACCES || error == EPERM; }

bool IsWritableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}

// Not atomic: a crash part way leaves a cut file, the price of a folder that
// allows no other way.
void RewriteInPlace(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) ThrowFileError(kWriteFailed, path, errno);
    if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowFileError(kWriteFailed, path, error);
    }
    if (::close(fd) != 0) ThrowFileError(kWriteFailed, path, errno);
}

}  // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAsciiLetter(a[i]) != UpperAsciiLetter(b[i])) return false;
    }
    return true;
}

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

    // The rename below would replace a file the user made read-only; refuse,
    // as writing into such a file would.
    struct stat old {};
    const bool had_file = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (had_file && ::access(path.c_str(), W_OK) != 0) ThrowFileError(kWriteFailed, path, errno);

    std::string temp_path;
    const int fd = CreateTempBeside(path, temp_path);
    if (fd < 0) {
        const int error = errno;
        if (had_file && FolderRefuses(error)) {
            RewriteInPlace(path, content);
            return;
        }
        ThrowFileError(kWriteFailed, path, error);
    }
    auto fail = [&](int error, bool close_fd) {
        if (close_fd) ::close(fd);
        ::unlink(temp_path.c_str());
        ThrowFileError(kWriteFailed, path, error);
    };
    // The new file keeps the permissions the user gave the old one.
    if (had_file) (void)::fchmod(fd, old.st_mode & 07777);
    if (!WriteAll(fd, content)) fail(errno, true);
    if (::fsync(fd) != 0) fail(errno, true);
    if (::close(fd) != 0) fail(errno, false);
    if (::rename(temp_path.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp_path.c_str());
        if (had_file && FolderRefuses(error)) {
            RewriteInPlace(path, content);
            return;
        }
        ThrowFileError(kWriteFailed, path, error);
    }

    // Makes the rename itself survive a crash; file systems that cannot sync
    // a folder lose nothing but that guarantee.
    const int dir_fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        (void)::fsync(dir_fd);
        ::close(dir_fd);
    }
}

void RemoveIniFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return;
    const int error = errno;
    // An empty file loads as every default, which is what removing it means.
    if (FolderRefuses(error) && IsWritableFile(path)) {
        RewriteInPlace(path, {});
        return;
    }
    ThrowFileError("Не удалось удалить файл настроек", path, error);
}

}  // namespace lm
