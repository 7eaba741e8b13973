#include "platform/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/ucnv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace lm {

namespace {
// The encoding a byte-order mark at the start of `bytes` names and the
// mark's length; none for UTF-8 or no mark, whose bytes are taken as they are.
struct Mark {
    const char* Encoding = nullptr;
    size_t Length = 0;
};
Mark ByteOrderMark(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // UTF-32LE first: its mark starts with the UTF-16LE one.
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) return {"UTF-32LE", 4};
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) return {"UTF-32BE", 4};
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return {"UTF-16LE", 2};
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return {"UTF-16BE", 2};
    return {};
}

// Turns a text with a UTF-16 or UTF-32 byte-order mark into UTF-8; false
// when its bytes are not text of that encoding.
bool DecodeMarkedText(std::string& bytes) {
    const Mark mark = ByteOrderMark(bytes);
    if (!mark.Encoding) return true;
    const char* source = bytes.data() + mark.Length;
    const int32_t length = int32_t(bytes.size() - mark.Length);
    UErrorCode status = U_ZERO_ERROR;
    // Every UTF-16 unit gives at most three bytes of UTF-8, every UTF-32 unit at most four.
    std::string out(size_t(length) * 2 + 4, '\0');
    const int32_t n = ucnv_convert("UTF-8", mark.Encoding, out.data(), int32_t(out.size()), source, length, &status);
    if (U_FAILURE(status)) return false;
    out.resize(size_t(n));
    bytes.swap(out);
    return true;
}
}  // namespace

bool ReadFileBytes(const std::string& path, std::string& out, int* error, std::uint64_t max_bytes,
                   std::uint64_t* file_size) {
    out.clear();
    if (error) *error = 0;
    // A path holding a NUL byte names nothing: the system would read it only up to that byte.
    if (path.find('\0') != std::string::npos) return false;
    // As the line reader: opening never waits, only a regular file is read,
    // and a path longer than the system takes at once is opened piece by piece.
    const int fd = OpenPath(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error && !IsNoEntryError(errno)) *error = errno;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (file_size) *file_size = std::uint64_t(st.st_size);
    if (std::uint64_t(st.st_size) > max_bytes) {
        ::close(fd);
        if (error) *error = EFBIG;
        return false;
    }
    // The size is a hint only: the file may grow or shrink while it is read.
    // It is read into one buffer of its size and one byte more, which shows
    // whether it grew; it grows beyond that only up to the limit and a byte.
    const std::uint64_t most = max_bytes == kNoSizeLimit ? max_bytes : max_bytes + 1;
    size_t size = st.st_size > 0 ? size_t(st.st_size) : 0;
    out.resize(size + 1);
    size_t got = 0;
    bool failed = false;
    for (;;) {
        if (got == out.size()) {
            if (got >= most) {
                // It grew past the limit while it was read: as if it had been that large.
                ::close(fd);
                out.clear();
                out.shrink_to_fit();
                if (file_size) *file_size = got;
                if (error) *error = EFBIG;
                return false;
            }
            out.resize(size_t(std::min<std::uint64_t>(std::uint64_t(out.size()) * 2, most)));
        }
        const ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            failed = true;
            if (error) *error = errno;
        }
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    out.resize(failed ? 0 : got);
    if (!failed && !DecodeMarkedText(out)) {
        out.clear();
        if (error) *error = EILSEQ;
        return false;
    }
    return !failed;
}

}  // namespace lm
