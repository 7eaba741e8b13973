#include "platform/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lm {

bool ReadFileBytes(const std::string& path, std::string& out) {
    out.clear();
    // A path holding a NUL byte names nothing: the system would read it only up to that byte.
    if (path.find('\0') != std::string::npos) return false;
    // As the line reader: opening never waits, and only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is a hint only: the file may grow or shrink while it is read.
    size_t size = st.st_size > 0 ? size_t(st.st_size) : 0;
    out.resize(size + 1);
    size_t got = 0;
    bool failed = false;
    for (;;) {
        if (got == out.size()) out.resize(out.size() * 2);
        const ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) failed = true;
        if (r <= 0) break;
        got += size_t(r);
    }
    ::close(fd);
    out.resize(failed ? 0 : got);
    return !failed;
}

}  // namespace lm
