#pragma once
// Whether the settings that say where the site is published can be used:
// the desktop program says so at start and before each check that uses them.

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace lm {

// Why the site's address or hosting profile of the settings cannot be used,
// in Russian, one message naming what is wrong; empty when both can.
std::string SiteSettingsProblemRu(const TSettings& settings);

// The message for a site address that cannot be used ("" when it can).
std::string SiteUrlMessageRu(std::string_view url);

}  // namespace lm
