#pragma once
// Writing a whole file so that a failure never destroys what was there: the
// settings file and saved reports go through here.

#include <stdexcept>
#include <string>
#include <string_view>

namespace lm {

// What a file was opened, read, written or deleted for.
enum class FileTask { OpenSettings, ReadSettings, SaveSettings, RemoveSettings, SaveReport, SaveCache, SavePage };

// What the folder of a file would not allow, when the folder is to blame.
enum class FolderRefusal { None, CreateTempFile, ReplaceFile, RemoveFile };

// A file operation that failed, as a value: what it was for, the file as the
// caller named it, the system's reason (an errno value) and, when the folder
// refused, which folder and what. Each front end words it in its own
// language; what() is a plain technical form for logs.
class FileError : public std::runtime_error {
public:
    FileError(FileTask task, std::string path, int error, FolderRefusal refusal = FolderRefusal::None,
              std::string folder = {});

    FileTask Task;
    std::string Path;
    int Error;
    FolderRefusal Refusal;
    std::string Folder;  // the folder that refused; empty when none did
};

// Throws FileError for `task`, the path and the system's reason for `error`.
[[noreturn]] void ThrowFileError(FileTask task, const std::string& path, int error);

// The folder part of a path without its trailing "/"; "." for a bare file name.
std::string FolderOf(const std::string& path);

// The file a path stands for once symbolic links are followed, so that saving
// through a link changes the file it points to and keeps the link. The end of
// the chain need not exist. Throws (FileError for `task`) on a chain that never ends.
std::string FollowFileLinks(const std::string& path, FileTask task);

// Replaces the file with the given content, whole or not at all: the content
// goes to a temporary file in the same folder, which is flushed to disk and
// then renamed over the old one; the new file keeps the old one's permissions.
// A symbolic link is kept, and the file it points to is replaced. A file the
// user made read-only is not replaced, and a folder that refuses the temporary
// file or the rename refuses the save, with the folder named in the message.
// Throws (FileError for `task`) on any failure, leaving the old file
// byte for byte as it was and no temporary file behind. The folder must exist.
void ReplaceFileContent(const std::string& path, std::string_view content, FileTask task);

// Deletes the file if there is one (through a symbolic link: the file it
// points to, keeping the link). Throws (FileError for `task`) when a file is
// there and cannot be deleted; it is then left as it was.
void RemoveFile(const std::string& path, FileTask task);

}  // namespace lm
