#include "platform/executable.h"

#include <unistd.h>

#include <vector>

namespace lm {

std::string ExecutablePath() {
    // readlink does not say how long the target is, so grow the buffer until
    // the answer no longer fills it completely.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace lm
