#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// The folder will not take a new file or give up the old one: it is read-only,
// or sticky and the file is another user's.
bool FolderRefuses(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// A failure the folder is to blame for: the user learns which folder must be
// made writable, since the file itself may well be writable.
[[noreturn]] void ThrowFolderError(FileTask task, const std::string& path, const std::string& target,
                                   FolderRefusal refused, int error) {
    throw FileError(task, path, error, refused, FolderOf(target));
}

// A switch, not a table indexed by the task, so a new task cannot read past its end.
std::string_view TaskName(FileTask task) {
    switch (task) {
    case FileTask::OpenSettings: return "open settings";
    case FileTask::ReadSettings: return "read settings";
    case FileTask::SaveSettings: return "save settings";
    case FileTask::RemoveSettings: return "remove settings";
    case FileTask::SaveReport: return "save report";
    case FileTask::SaveCache: return "save cache";
    case FileTask::SavePage: return "save page";
    }
    return "use file";
}

constexpr std::string_view kRefusalNames[] = {"", "create a temporary file", "replace the file", "delete the file"};

std::string TechnicalText(FileTask task, const std::string& path, int error, FolderRefusal refusal,
                          const std::string& folder) {
    std::string text = std::string(TaskName(task)) + " \"" + path + "\": ";
    if (refusal != FolderRefusal::None)
        text += "folder \"" + folder + "\" does not allow to " + std::string(kRefusalNames[size_t(refusal)]) + ": ";
    return text + std::generic_category().message(error);
}

}  // namespace

FileError::FileError(FileTask task, std::string path, int error, FolderRefusal refusal, std::string folder)
    : std::runtime_error(TechnicalText(task, path, error, refusal, folder)), Task(task), Path(std::move(path)),
      Error(error), Refusal(refusal), Folder(std::move(folder)) {}

void ThrowFileError(FileTask task, const std::string& path, int error) { throw FileError(task, path, error); }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FollowFileLinks(const std::string& path, FileTask task) {
    std::string current = path;
    // As many links as the system itself follows in one path.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char target[PATH_MAX];
        const ssize_t size = ::readlink(current.c_str(), target, sizeof target);
        if (size < 0) ThrowFileError(task, path, errno);
        if (static_cast<size_t>(size) == sizeof target) ThrowFileError(task, path, ENAMETOOLONG);
        const std::string_view link(target, static_cast<size_t>(size));
        current = !link.empty() && link.front() == '/' ? std::string(link) : FolderOf(current) + "/" + std::string(link);
    }
    ThrowFileError(task, path, ELOOP);
}

void ReplaceFileContent(const std::string& path, std::string_view content, FileTask task) {
    const std::string target = FollowFileLinks(path, task);
    // The rename below would replace a file the user made read-only; refuse,
    // as writing into such a file would.
    struct stat old {};
    const bool had_file = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (had_file && ::access(target.c_str(), W_OK) != 0) ThrowFileError(task, path, errno);

    // Writing the old file in place is never an option: a full disk or a crash
    // part way would leave a cut file, and the old content would be gone.
    std::string temp_path;
    const int fd = CreateTempBeside(target, temp_path);
    if (fd < 0) ThrowFolderError(task, path, target, FolderRefusal::CreateTempFile, errno);
    auto fail = [&](int error, bool close_fd) {
        if (close_fd) ::close(fd);
        ::unlink(temp_path.c_str());
        ThrowFileError(task, path, error);
    };
    if (had_file) (void)::fchmod(fd, old.st_mode & 07777);
    if (!WriteAll(fd, content)) fail(errno, true);
    if (::fsync(fd) != 0) fail(errno, true);
    if (::close(fd) != 0) fail(errno, false);
    if (::rename(temp_path.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp_path.c_str());
        if (FolderRefuses(error)) ThrowFolderError(task, path, target, FolderRefusal::ReplaceFile, error);
        ThrowFileError(task, path, error);
    }

    // Makes the rename itself survive a crash; file systems that cannot sync
    // a folder lose nothing but that guarantee.
    const int dir_fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        (void)::fsync(dir_fd);
        ::close(dir_fd);
    }
}

void RemoveFile(const std::string& path, FileTask task) {
    const std::string target = FollowFileLinks(path, task);
    if (::unlink(target.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return;
    const int error = errno;
    if (FolderRefuses(error)) ThrowFolderError(task, path, target, FolderRefusal::RemoveFile, error);
    ThrowFileError(task, path, error);
}

}  // namespace lm
