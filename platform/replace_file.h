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

// Replaces the file with the given content so that the old file stays intact
// until the new one is complete on disk: the content goes to a temporary file
// in the same folder, which is flushed to disk and then renamed over the old
// one; the new file keeps the old one's permissions. When the folder refuses
// the temporary file or the rename but the old file is writable, the old file
// is written over in place instead. A file the user made read-only is not
// replaced. Throws (ThrowFileError with `what`) on any failure, leaving the
// old file as it was (save for a failure part way through writing in place)
// and no temporary file behind. The folder must exist.
void ReplaceFileContent(const std::string& path, std::string_view content, std::string_view what);

// Deletes the file if there is one. When the folder refuses the deletion but
// the file is writable, the file is emptied instead. Throws (with `what`) when
// a file is there and can be neither deleted nor emptied.
void RemoveOrEmptyFile(const std::string& path, std::string_view what);

}  // namespace lm
