#pragma once
// File-system queries of the core. Paths are byte strings; nothing here
// decodes or re-encodes a file name.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/string_hash.h"

namespace lm {

// The path delimiter of this platform, appended wherever a folder text needs one.
inline constexpr char kPathDelim = '/';

// A size limit on files read that lets every file through.
inline constexpr std::uint64_t kNoSizeLimit = UINT64_MAX;

// True when the text ends with "\" or "/".
bool EndsWithDelimiter(std::string_view path);
// The folder text with a trailing delimiter ensured (an empty text gets one
// too): the rule for folder texts a user gives, which may end with "\".
std::string IncludeTrailingDelimiter(std::string_view folder);
// The path of a folder the program has found, ready for a name to be
// appended: "/" added unless it ends with "/" (a "\" is part of a name here).
std::string WithTrailingSlash(std::string_view folder);
// The path up to and including its last "/"; empty when it has none. On this
// system a file or folder name may hold ":" and "\": only "/" separates folders.
std::string_view FolderPart(std::string_view path);
// `path` relative to `folder` (a folder text ending with "/") when it lies
// inside it; otherwise `path` unchanged.
std::string RelativeToFolder(std::string_view folder, std::string_view path);

// A regular file (symbolic links followed) exists at the path.
bool FileExists(const std::string& path);
// A folder (symbolic links followed) exists at the path.
bool DirectoryExists(const std::string& path);
// A regular file, not a folder, exists at the path and the path's last
// component matches the name stored on disk byte for byte.
bool FileExistsExactCase(const std::string& path);
// Size in bytes from the directory entry; a folder gives 0; nullopt when the
// file system has no entry for the path.
std::optional<std::int64_t> FileSizeOf(const std::string& path);

// Lexical full-path expansion: "." segments are dropped, ".." removes the
// segment before it, a relative path is taken against the current directory;
// no symbolic link is resolved and nothing is decoded. A trailing "/" is kept.
std::string ExpandFileName(std::string_view path);
// ExpandFileName of a path the caller no longer needs: one already expanded
// is handed back without a copy.
std::string ExpandOwnedFileName(std::string&& path);

// One directory entry as the enumeration yields it.
struct DirEntryInfo {
    std::string_view Name;
    bool IsDir = false;   // a folder, symbolic links followed
    bool IsFile = false;  // anything else that exists; a dangling symbolic link is neither
    bool IsLink = false;  // a symbolic link, whatever it leads to
};
// Calls `on_entry` for every entry of the folder except "." and "..", in the
// order the file system returns them. False when the folder cannot be read.
bool ForEachDirEntry(const std::string& folder, const std::function<void(const DirEntryInfo&)>& on_entry);

// A folder or file as the system knows it, whatever path leads to it.
struct FileId {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    auto operator<=>(const FileId&) const = default;
};
// ForEachDirEntry that says why a folder could not be read: 0 when it was
// read, otherwise the errno value. Once the folder is open, `admit` (when
// given) is asked with its id whether to list it at all.
int ListFolder(const std::string& folder, const std::function<void(const DirEntryInfo&)>& on_entry,
               const std::function<bool(FileId)>& admit = {});
// The id of what the path names, symbolic links followed.
std::optional<FileId> FileIdOf(const std::string& path);
// Whether the folder at `folder` is `ancestor` or lies somewhere below it, by
// what the folder's ".." entries lead to, not by the text of its path.
bool FolderLiesWithin(const std::string& folder, FileId ancestor);

// open() for a path of any length: one longer than the system takes in one
// call is opened a piece at a time, each piece relative to the folder before it.
int OpenPath(const std::string& path, int flags);
// The system's text for an errno value, in English whatever the user's
// locale, so a report line reads the same on every machine.
std::string SystemErrorText(int error);
// Whether a failed open or stat means only that nothing is at the path.
bool IsNoEntryError(int error);

// Directory listings read once and kept, for many existence questions about
// files of the same folders in one run (a check over a whole site).
class DirectoryCache {
public:
    // What the listing of its folder says of a path: a file under exactly this
    // name (what the free FileExistsExactCase answers), a folder, or neither.
    enum class Kind : unsigned char { File, Dir, Other };

    DirectoryCache() = default;
    // It keeps a pointer into its own listings.
    DirectoryCache(const DirectoryCache&) = delete;
    DirectoryCache& operator=(const DirectoryCache&) = delete;

    Kind KindOfPath(std::string_view path);

    bool FileExistsExactCase(std::string_view path) { return KindOfPath(path) == Kind::File; }

private:
    // Looked up by string_view, so a question costs no copy of the path.
    using Listing = FlatStringMap<Kind>;
    const Listing& ListingOf(std::string_view folder);
    Kind KindOf(std::string_view expanded_path);

    FlatStringMap<std::unique_ptr<Listing>> m_listings;  // the listings themselves never move
    std::string m_last_folder;  // the folder of m_last
    const Listing* m_last = nullptr;
};

}  // namespace lm
