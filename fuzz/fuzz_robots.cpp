// robots.txt and gzip data over any bytes. Every "Sitemap:" address is
// trimmed and not empty; gzip data decompresses within its bound or is
// refused with one reason.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/sitemap.h"
#include "platform/gzip.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const std::string& url : lm::RobotsSitemaps(input))
        if (url.empty() || url != lm::Trim(url) || url.find('#') != std::string::npos) std::abort();

    constexpr std::uint64_t kBound = 1 << 20;
    std::string out, fault;
    bool too_large = false;
    const bool ok = lm::GunzipBytes(input, out, kBound, fault, too_large);
    if (ok && (!fault.empty() || too_large || out.size() > kBound)) std::abort();
    if (!ok && (!out.empty() || fault.empty() == !too_large)) std::abort();
    if (ok && !lm::IsGzipData(input)) std::abort();
    return 0;
}
