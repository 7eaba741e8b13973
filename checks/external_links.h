#pragma once
// The site's links to other sites (http and https addresses), checked over the
// network when the user asks for it: each address once per run, a few at a
// time and a few per host, politely, with the answers kept in a cache for a
// day. Nothing here runs unless the integrity check is asked for external links.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/external_outcome.h"

namespace lm {

struct ExternalLinkOptions {
    size_t MaxConcurrency = 32;  // requests at once
    size_t MaxPerHost = 4;       // requests at once to one host
    std::chrono::milliseconds ConnectTimeout{10'000};
    std::chrono::milliseconds RequestTimeout{20'000};     // per request, redirects included
    std::chrono::milliseconds Deadline{300'000};          // the whole network phase; what is left is not checked
    int Retries = 2;  // after a connection reset or a 5xx to GET; a timeout is asked again once at most
    std::vector<std::pair<int, int>> Accept{{200, 299}};  // the statuses (inclusive ranges) that count as success
    std::vector<std::string> ExcludeUrls;  // patterns (ECMAScript); a URL one of them finds is not checked at all
    bool UseCache = true;
    std::chrono::seconds CacheTtl{86'400};
    std::string CacheFile;  // empty: external.json in linkmeter's folder of the user's cache
    // Which resolved addresses (ip, port) a redirect may not lead into; empty:
    // loopback, link-local and private ranges. Tests put a local server "inside".
    std::function<bool(const std::string& ip, unsigned port)> IsInnerAddress;
    // Per address of a call, in its order: the fragments its entries name
    // (LookedUpFragment), to be looked up on its page. An address with any is
    // asked with one GET that reads its page, an HTML answer only and at most
    // MaxPageBytes of it, instead of HEAD. Empty: no page is read.
    std::vector<std::vector<std::string>> Fragments;
    size_t MaxPageBytes = size_t{5} << 20;
};

// Whether an entry a page wrote is an http or https address (the scheme in
// any letter case, blanks around the entry ignored).
bool IsExternalHttpUrl(std::string_view entry);

// The address requested for such an entry: trimmed, without its fragment; the
// query stays, since an address with a query is a resource of its own.
std::string ExternalRequestUrl(std::string_view entry);

// Progress of the network phase: `done` of `total` addresses answered (from
// the cache or the network). Called on the calling thread, at least every
// tenth of a second while requests are under way; false asks to stop.
using ExternalProgress = std::function<bool(size_t done, size_t total)>;

// Checks each of `urls` (distinct request addresses) and gives one result per
// address, in their order. With UseCache, answers younger than CacheTtl are
// taken from the cache without a request, and new answers are added to it.
// The run never outlasts the deadline by more than a moment; a stop asked
// through `progress` ends it the same way, and what is left is Unchecked.
std::vector<ExternalResult> CheckExternalUrls(const std::vector<std::string>& urls, const ExternalLinkOptions& options,
                                              const ExternalProgress& progress = {});

}  // namespace lm
