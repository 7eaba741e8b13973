// Path expansion of any text: the result is absolute, holds no empty, "." or
// ".." segment, expands to itself, and the fast route for owned texts agrees.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::string expanded = lm::ExpandFileName(path);
    if (expanded.empty() || expanded.front() != '/') std::abort();
    // Segments between "/": a trailing "/" leaves one empty segment at the end only.
    const std::string_view body = std::string_view(expanded).substr(1);
    for (size_t start = 0; start < body.size();) {
        const size_t slash = body.find('/', start);
        const std::string_view seg = body.substr(start, slash - start);
        if (seg.empty() || seg == "." || seg == "..") std::abort();
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (lm::ExpandFileName(expanded) != expanded) std::abort();
    if (lm::ExpandOwnedFileName(std::string(path)) != expanded) std::abort();
    return 0;
}
