#pragma once
// The way of reading pages the settings choose.

#include "analysis/page_links.h"
#include "settings/settings.h"

namespace lm {

inline PageReading PageReadingOf(const TSettings& settings) {
    return settings.Html5Reading ? PageReading::Html5 : PageReading::Lines;
}

}  // namespace lm
