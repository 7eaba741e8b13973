#include "checks/external_links.h"

#include "platform/text.h"

namespace lm {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoringAsciiCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

bool IsExternalHttpUrl(std::string_view entry) {
    const std::string_view e = TrimView(entry);
    return StartsWithNoCase(e, "http:") || StartsWithNoCase(e, "https:");
}

std::string ExternalRequestUrl(std::string_view entry) {
    std::string_view e = TrimView(entry);
    e = e.substr(0, e.find('#'));
    return std::string(e);
}

// Not yet connected to the network: every address is left unchecked.
std::vector<ExternalResult> CheckExternalUrls(const std::vector<std::string>& urls, const ExternalLinkOptions&,
                                              const ExternalProgress& progress) {
    if (progress) progress(0, urls.size());
    return std::vector<ExternalResult>(urls.size());
}

}  // namespace lm
