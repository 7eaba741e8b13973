#pragma once
// The settings as the checks use them: typed once, the site's address parsed
// once with why it was refused, so no front end parses a setting's text again.

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/page_links.h"
#include "analysis/site_address.h"
#include "checks/external_links.h"
#include "settings/settings.h"

namespace lm {

// The code page the «ё» check reads pages in.
enum class PageEncoding { Utf8, Windows1251 };

struct CheckOptions {
    bool Recursive = true;
    PageReading Reading = PageReading::Lines;
    std::uint64_t PageSizeLimit = std::uint64_t(kDefaultMaxPageSizeMB) << 20;  // in bytes
    bool UnusedAnchors = false;
    bool UnusedFiles = true;
    std::string ExclusionFolders;  // comma text
    PageEncoding Encoding = PageEncoding::Utf8;
    bool Doubtful = false;
    bool AlphaOrder = true;
    bool ExternalLinks = false;
    bool ExternalFragments = false;  // with ExternalLinks: the anchors links name are looked up on their pages
    ExternalLinkOptions External;    // how the network phase asks, when ExternalLinks is set
    Hosting HostingProfile = Hosting::Files;
    std::optional<SiteAddress> Address;  // the site's public address, when one is given and valid
    SiteUrlProblem AddressProblem = SiteUrlProblem::None;  // why a given address was refused
};

CheckOptions OptionsOf(const TSettings& settings);

}  // namespace lm
