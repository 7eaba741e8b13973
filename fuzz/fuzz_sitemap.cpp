// Sitemaps and site addresses over any bytes. A sitemap is either read, with
// every entry trimmed and given its line, or refused with one reason and no
// entries; a tidied site address tidies to itself.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/site_address.h"
#include "analysis/sitemap.h"
#include "platform/text.h"

namespace {

void CheckLocs(const std::vector<lm::SitemapLoc>& locs, const lm::SiteAddress& site) {
    for (const lm::SitemapLoc& loc : locs) {
        if (loc.Url.empty() || loc.Url != lm::Trim(loc.Url) || loc.Line < 1) std::abort();
        const lm::PlacedEntry placed = lm::PlaceEntry(site, loc.Url);
        if ((placed.Place == lm::EntryPlace::Local) != (!placed.Entry.empty() && placed.Entry[0] == '/')) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static const lm::SiteAddress site = *lm::ParseSiteAddress("https://example.org/project/");

    const lm::SitemapContent content = lm::ReadSitemap(input);
    if (!content.Error.empty() && (!content.Pages.empty() || !content.Sitemaps.empty())) std::abort();
    CheckLocs(content.Pages, site);
    CheckLocs(content.Sitemaps, site);
    for (const std::string& url : lm::RobotsSitemaps(input))
        if (url.empty()) std::abort();

    // The input's first line as a site address.
    const std::string_view first = input.substr(0, input.find('\n'));
    if (const std::optional<std::string> url = lm::NormalizedSiteUrl(first)) {
        if (lm::NormalizedSiteUrl(*url) != url || !lm::ParseSiteAddress(*url)) std::abort();
        lm::PlaceEntry(*lm::ParseSiteAddress(*url), input);
    }
    return 0;
}
