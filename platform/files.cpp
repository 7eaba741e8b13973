#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace lm {

namespace {
inline bool IsDelimiter(char c) { return c == '/' || c == '\\'; }

// Appends the "/"-separated segments of `text` to `into`, each after a "/":
// empty and "." segments are dropped and ".." takes back the last one.
void AppendSegments(std::string_view text, std::string& into) {
    while (!text.empty()) {
        const size_t p = text.find('/');
        const std::string_view seg = text.substr(0, p);
        text.remove_prefix(p == std::string_view::npos ? text.size() : p + 1);
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            const size_t last = into.rfind('/');
            into.resize(last == std::string::npos ? 0 : last);
            continue;
        }
        into += '/';
        into.append(seg);
    }
}

// A path the system takes in one call: a short one as it is; a longer one as
// a folder opened a piece at a time and the rest relative to it.
class ReachablePath {
public:
    explicit ReachablePath(const std::string& path) {
        // Each piece ends at a "/" and leaves room for the rest's NUL byte.
        constexpr size_t kMostAtOnce = PATH_MAX - 1;
        size_t from = 0;
        while (path.size() - from > kMostAtOnce) {
            // A piece must never start with "/": it would be taken from the root.
            while (from > 0 && from < path.size() && path[from] == '/') ++from;
            if (path.size() - from <= kMostAtOnce) break;
            const size_t cut = path.rfind('/', from + kMostAtOnce - 1);
            if (cut == std::string::npos || cut < from) {
                m_error = ENAMETOOLONG;  // a single name longer than any folder may hold
                return;
            }
            const std::string piece = path.substr(from, cut + 1 - from);
            const int next = ::openat(m_base, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (next < 0) {
                m_error = errno;
                return;
            }
            if (m_base >= 0) ::close(m_base);
            m_base = next;
            from = cut + 1;
        }
        m_rest = path.substr(from);
        if (m_rest.empty()) m_rest = ".";
    }
    ~ReachablePath() {
        if (m_base >= 0) ::close(m_base);
    }
    ReachablePath(const ReachablePath&) = delete;
    ReachablePath& operator=(const ReachablePath&) = delete;

    // 0 when the path can be handed over; otherwise why not.
    int Error() const { return m_error; }
    int Base() const { return m_base; }
    const char* Rest() const { return m_rest.c_str(); }

private:
    int m_base = AT_FDCWD;
    int m_error = 0;
    std::string m_rest;
};

std::string CurrentDirectory() {
    std::vector<char> buf(PATH_MAX);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}
}  // namespace

bool EndsWithDelimiter(std::string_view path) { return !path.empty() && IsDelimiter(path.back()); }

std::string IncludeTrailingDelimiter(std::string_view folder) {
    std::string out(folder);
    if (!EndsWithDelimiter(out)) out += kPathDelim;
    return out;
}

std::string WithTrailingSlash(std::string_view folder) {
    std::string out(folder);
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

std::string RelativeToFolder(std::string_view folder, std::string_view path) {
    if (path.size() > folder.size() && path.starts_with(folder)) return std::string(path.substr(folder.size()));
    return std::string(path);
}

std::string_view FolderPart(std::string_view path) {
    const size_t p = path.rfind('/');
    return p == std::string_view::npos ? std::string_view() : path.substr(0, p + 1);
}

// The status of what the path names; false when nothing is there. A path
// holding a NUL byte (a decoded "%00") names nothing: the system would read it
// only up to that byte.
static bool StatOf(const std::string& path, struct stat& st) {
    if (path.find('\0') != std::string::npos) return false;
    const ReachablePath reach(path);
    return reach.Error() == 0 && ::fstatat(reach.Base(), reach.Rest(), &st, 0) == 0;
}

int OpenPath(const std::string& path, int flags) {
    int fd = -1, error = 0;
    {
        const ReachablePath reach(path);
        error = reach.Error();
        if (error == 0) {
            fd = ::openat(reach.Base(), reach.Rest(), flags, 0666);
            if (fd < 0) error = errno;
        }
    }
    // Closing the pieces must not change what the caller learns of the failure.
    errno = error;
    return fd;
}

std::optional<FileId> FileIdOf(const std::string& path) {
    struct stat st;
    if (!StatOf(path, st)) return std::nullopt;
    return FileId{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

bool FolderLiesWithin(const std::string& folder, FileId ancestor) {
    int fd = OpenPath(folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
    bool within = false;
    std::optional<FileId> last;
    // Up the ".." entries until the ancestor or the root, whose ".." is itself.
    while (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) != 0) break;
        const FileId id{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
        if (id == ancestor) {
            within = true;
            break;
        }
        if (id == last) break;
        last = id;
        const int up = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
    }
    if (fd >= 0) ::close(fd);
    return within;
}

std::string SystemErrorText(int error) {
    static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c_locale ? ::strerror_l(error, c_locale) : std::strerror(error);
}

bool IsNoEntryError(int error) { return error == ENOENT || error == ENOTDIR; }

bool FileExists(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool FileExistsExactCase(const std::string& path) {
    // The name stored in the folder must match byte for byte, also where the
    // file system would find another spelling: one question, one listing.
    return DirectoryCache().FileExistsExactCase(path);
}

std::optional<std::int64_t> FileSizeOf(const std::string& path) {
    struct stat st;
    if (!StatOf(path, st)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return 0;
    return std::int64_t(st.st_size);
}

namespace {
// An absolute path with only "/" delimiters and no empty, "." or ".." segment
// is its own expansion.
bool IsExpanded(std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    // Only a "/" followed by "/" or by a "." or ".." segment needs work; the
    // scan jumps from "/" to "/".
    for (size_t i = 0; i != std::string_view::npos; i = path.find('/', i + 1)) {
        if (i + 1 == path.size()) break;
        const char n = path[i + 1];
        if (n == '/') return false;
        if (n == '.') {
            const size_t rest = path.size() - (i + 2);
            if (rest == 0 || path[i + 2] == '/') return false;                           // "/."
            if (path[i + 2] == '.' && (rest == 1 || path[i + 3] == '/')) return false;  // "/.."
        }
    }
    return true;
}
}  // namespace

std::string ExpandOwnedFileName(std::string&& path) {
    if (IsExpanded(path)) return std::move(path);
    if (path.empty() || path[0] != '/') return ExpandFileName(std::string_view(path));
    // An absolute path is expanded within its own bytes: what is kept of each
    // segment never lies after the segment it comes from.
    const bool trailing_slash = path.back() == '/';
    size_t kept = 0;
    for (size_t from = 1; from <= path.size();) {
        size_t end = path.find('/', from);
        if (end == std::string::npos) end = path.size();
        const std::string_view seg(path.data() + from, end - from);
        if (seg == "..") {
            kept = std::string_view(path.data(), kept).rfind('/');
            if (kept == std::string_view::npos) kept = 0;
        } else if (!seg.empty() && seg != ".") {
            path[kept] = '/';
            std::memmove(path.data() + kept + 1, seg.data(), seg.size());
            kept += 1 + seg.size();
        }
        from = end + 1;
    }
    path.resize(kept);
    if (kept == 0 || trailing_slash) path += '/';
    return std::move(path);
}

std::string ExpandFileName(std::string_view path) {
    if (IsExpanded(path)) return std::string(path);
    std::string result;
    result.reserve(path.size() + 64);
    if (path.empty() || path.front() != '/') AppendSegments(CurrentDirectory(), result);
    AppendSegments(path, result);
    if (result.empty() || path.empty() || path.back() == '/') result += '/';
    return result;
}

bool ForEachDirEntry(const std::string& folder, const std::function<void(const DirEntryInfo&)>& on_entry) {
    return ListFolder(folder, on_entry) == 0;
}

int ListFolder(const std::string& folder, const std::function<void(const DirEntryInfo&)>& on_entry,
               const std::function<bool(FileId)>& admit) {
    if (folder.find('\0') != std::string::npos) return ENOENT;
    const int fd = OpenPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The folder is closed on every way out, an exception from `on_entry` included.
    const std::unique_ptr<DIR, int (*)(DIR*)> owned(::fdopendir(fd), ::closedir);
    DIR* dir = owned.get();
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    struct stat st;
    if (admit && (::fstat(fd, &st) != 0 || !admit(FileId{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)})))
        return 0;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* ent = ::readdir(dir);
        if (!ent) {
            error = errno;
            break;
        }
        const char* name = ent->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        DirEntryInfo info;
        info.Name = name;
        info.IsLink = ent->d_type == DT_LNK;
        if (ent->d_type == DT_DIR) {
            info.IsDir = true;
        } else if (ent->d_type == DT_LNK || ent->d_type == DT_UNKNOWN) {
            // Symbolic links are taken as what they point to; asked relative
            // to the open folder, so no path grows too long to ask about.
            if (ent->d_type == DT_UNKNOWN && ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                info.IsLink = S_ISLNK(st.st_mode);
            if (::fstatat(fd, name, &st, 0) == 0) {
                info.IsDir = S_ISDIR(st.st_mode);
                info.IsFile = !info.IsDir;
            }
        } else {
            info.IsFile = true;
        }
        on_entry(info);
    }
    return error;
}

const DirectoryCache::Listing& DirectoryCache::ListingOf(std::string_view folder) {
    // Questions come in runs about one folder: the last listing is at hand without a lookup.
    if (m_last && folder == m_last_folder) return *m_last;
    auto it = m_listings.find(folder);
    if (it == m_listings.end()) {
        auto listing = std::make_unique<Listing>();
        ForEachDirEntry(std::string(folder), [&](const DirEntryInfo& entry) {
            listing->emplace(std::string(entry.Name), entry.IsDir ? Kind::Dir : entry.IsFile ? Kind::File : Kind::Other);
        });
        it = m_listings.emplace(std::string(folder), std::move(listing)).first;
    }
    m_last_folder.assign(folder);
    m_last = it->second.get();
    return *m_last;
}

DirectoryCache::Kind DirectoryCache::KindOf(std::string_view expanded_path) {
    // A decoded "%00" names nothing; the system would read the path only up to it.
    if (expanded_path.find('\0') != std::string_view::npos) return Kind::Other;
    if (expanded_path == "/") return Kind::Dir;
    if (!expanded_path.empty() && expanded_path.back() == '/') expanded_path.remove_suffix(1);
    const std::string_view folder = FolderPart(expanded_path);
    const std::string_view name = expanded_path.substr(folder.size());
    if (name.empty()) return Kind::Other;
    const Listing& listing = ListingOf(folder);
    const auto it = listing.find(name);
    return it == listing.end() ? Kind::Other : it->second;
}

DirectoryCache::Kind DirectoryCache::KindOfPath(std::string_view path) {
    // A path ending with "/" names a folder, never a file.
    const bool folder_only = !path.empty() && path.back() == '/';
    const Kind kind = IsExpanded(path) ? KindOf(path) : KindOf(ExpandFileName(path));
    return folder_only && kind == Kind::File ? Kind::Other : kind;
}

}  // namespace lm
