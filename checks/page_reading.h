#pragma once
// The way of reading pages the settings choose.

#include <cstdint>

#include "analysis/page_links.h"
#include "settings/settings.h"

namespace lm {

inline PageReading PageReadingOf(const TSettings& settings) {
    return settings.Html5Reading ? PageReading::Html5 : PageReading::Lines;
}

// The largest page the settings let be read, in bytes (a megabyte is 1,048,576 bytes).
inline std::uint64_t PageSizeLimitOf(const TSettings& settings) {
    const int megabytes = settings.MaxPageSizeMB > 0 ? settings.MaxPageSizeMB : kDefaultMaxPageSizeMB;
    return std::uint64_t(megabytes) << 20;
}

}  // namespace lm
