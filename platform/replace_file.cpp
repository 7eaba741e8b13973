#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace lm {

namespace {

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

// The folder will not take a new file or give up the old one (it is read-only,
// or sticky and the file is another user's), though the file itself may be
// writable: then the content still reaches the file, written over in place.
bool FolderRefuses(int error) { return error == EACCES || error == EPERM; }

bool IsWritableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}

// Not atomic: a crash part way leaves a cut file, the price of a folder that
// allows no other way.
void RewriteInPlace(const std::string& path, std::string_view content, std::string_view what) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) ThrowFileError(what, path, errno);
    if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowFileError(what, path, error);
    }
    if (::close(fd) != 0) ThrowFileError(what, path, errno);
}

}  // namespace

void ThrowFileError(std::string_view what, const std::string& path, int error) {
    throw std::runtime_error(std::string(what) + " \"" + path + "\": " + std::generic_category().message(error));
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

void ReplaceFileContent(const std::string& path, std::string_view content, std::string_view what) {
    // The rename below would replace a file the user made read-only; refuse,
    // as writing into such a file would.
    struct stat old {};
    const bool had_file = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (had_file && ::access(path.c_str(), W_OK) != 0) ThrowFileError(what, path, errno);

    std::string temp_path;
    const int fd = CreateTempBeside(path, temp_path);
    if (fd < 0) {
        const int error = errno;
        if (had_file && FolderRefuses(error)) {
            RewriteInPlace(path, content, what);
            return;
        }
        ThrowFileError(what, path, error);
    }
    auto fail = [&](int error, bool close_fd) {
        if (close_fd) ::close(fd);
        ::unlink(temp_path.c_str());
        ThrowFileError(what, path, error);
    };
    if (had_file) (void)::fchmod(fd, old.st_mode & 07777);
    if (!WriteAll(fd, content)) fail(errno, true);
    if (::fsync(fd) != 0) fail(errno, true);
    if (::close(fd) != 0) fail(errno, false);
    if (::rename(temp_path.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp_path.c_str());
        if (had_file && FolderRefuses(error)) {
            RewriteInPlace(path, content, what);
            return;
        }
        ThrowFileError(what, path, error);
    }

    // Makes the rename itself survive a crash; file systems that cannot sync
    // a folder lose nothing but that guarantee.
    const int dir_fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        (void)::fsync(dir_fd);
        ::close(dir_fd);
    }
}

void RemoveOrEmptyFile(const std::string& path, std::string_view what) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return;
    const int error = errno;
    // An empty file reads as nothing, which is what removing it means to its readers.
    if (FolderRefuses(error) && IsWritableFile(path)) {
        RewriteInPlace(path, {}, what);
        return;
    }
    ThrowFileError(what, path, error);
}

}  // namespace lm
