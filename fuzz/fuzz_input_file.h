#pragma once
// The fuzz input as a file for the code that reads pages by path: an
// anonymous in-memory file, rewritten for every input, named through
// /proc/self/fd so no disk is touched.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace lm::fuzz {

class InputFile {
public:
    InputFile() {
        m_fd = ::memfd_create("linkmeter-fuzz", MFD_CLOEXEC);
        if (m_fd < 0) std::abort();
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~InputFile() { ::close(m_fd); }

    // Replaces the file's content with exactly these bytes.
    const std::string& Hold(const uint8_t* data, size_t size) {
        if (::ftruncate(m_fd, 0) != 0) std::abort();
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(m_fd, data + done, size - done, off_t(done));
            if (n <= 0) std::abort();
            done += size_t(n);
        }
        return m_path;
    }

private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace lm::fuzz
