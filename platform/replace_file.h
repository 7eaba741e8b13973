#pragma once
// Writing a whole file so that a failure never destroys what was there: the
// settings file and saved reports go through here.

#include <string>
#include <string_view>

namespace lm {

// Throws std::runtime_error with `what`, the path in quotes and the system's
// reason for `error` (an errno value).
[[noreturn]] void ThrowFileError(std::string_view what, const std::string& path, int error);

// The folder part of a path without its trailing "/"; "." for a bare file name.
std::string FolderOf(const std::string& path);

// The file a path stands for once symbolic links are followed, so that saving
// through a link changes the file it points to and keeps the link. The end of
// the chain need not exist. Throws (with `what`) on a chain that never ends.
std::string FollowFileLinks(const std::string& path, std::string_view what);

// Replaces the file with the given content, whole or not at all: the content
// goes to a temporary file in the same folder, which is flushed to disk and
// then renamed over the old one; the new file keeps the old one's permissions.
// A symbolic link is kept, and the file it points to is replaced. A file the
// user made read-only is not replaced, and a folder that refuses the temporary
// file or the rename refuses the save, with the folder named in the message.
// Throws (ThrowFileError with `what`) on any failure, leaving the old file
// byte for byte as it was and no temporary file behind. The folder must exist.
void ReplaceFileContent(const std::string& path, std::string_view content, std::string_view what);

// Deletes the file if there is one (through a symbolic link: the file it
// points to, keeping the link). Throws (with `what`) when a file is there and
// cannot be deleted; it is then left as it was.
void RemoveFile(const std::string& path, std::string_view what);

}  // namespace lm
