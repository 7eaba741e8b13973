// Site addresses and the URL rules around them over any bytes. An address is
// either taken apart or refused with one problem that has its words; a
// tidied address tidies to itself; a URL path without its dot segments has
// none left and stays at or below the root.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/link_resolve.h"
#include "analysis/site_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the address, the rest an entry of a page.
    const size_t newline = input.find('\n');
    const std::string_view url = input.substr(0, newline);
    const std::string_view entry = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    const lm::SiteUrlParse parsed = lm::ParseSiteUrl(url);
    if (parsed.Address.has_value() != (parsed.Problem == lm::SiteUrlProblem::None)) std::abort();
    if (parsed.Address) {
        const lm::SiteUrlParse again = lm::ParseSiteUrl(parsed.Normalized);
        if (!again.Address || again.Normalized != parsed.Normalized || again.Address->Host != parsed.Address->Host ||
            again.Address->Port != parsed.Address->Port || again.Address->BasePath != parsed.Address->BasePath)
            std::abort();
        if (!parsed.Address->BasePath.starts_with('/') || !parsed.Address->BasePath.ends_with('/')) std::abort();
        const lm::PlacedEntry placed = lm::PlaceEntry(*parsed.Address, entry);
        if (placed.Place == lm::EntryPlace::Local) {
            // An own-site address names a file of the folder: no ".." is left to climb out of it.
            const std::string_view path = std::string_view(placed.Entry).substr(0, placed.Entry.find_first_of("?#"));
            if (!path.starts_with('/') || path.find("/../") != std::string_view::npos || path.ends_with("/.."))
                std::abort();
        }
    }

    const std::string path = lm::UrlPathWithoutDots(entry.substr(0, entry.find_first_of("?#")));
    if (!path.starts_with('/') || path.find("/../") != std::string::npos || path.find("/./") != std::string::npos ||
        lm::UrlPathWithoutDots(path) != path)
        std::abort();

    std::string slashes(entry);
    lm::ReadBackslashesAsSlashes(slashes);
    if (lm::HasUrlBackslashes(slashes) || slashes.size() != entry.size()) std::abort();

    // A ".." never climbs above the folder when the site is served.
    std::string target;
    lm::EntryFilePathInto("/site/", "/site/sub/page.htm", entry, target, true);
    if (!target.starts_with("/site/")) std::abort();
    return 0;
}
