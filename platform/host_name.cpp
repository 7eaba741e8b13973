/*
 * Checks whether a URL's host text is a domain name or an IPv4 or IPv6 literal: ICU's UTS #46
 * conversion to ASCII judges names, and inet_pton judges addresses.
 */
#include "platform/host_name.h"

#include <arpa/inet.h>
#include <unicode/uidna.h>

#include <memory>
#include <string>

namespace lm {

bool IsValidDomain(std::string_view domain) {
    // A name over 1024 bytes is refused before ICU is asked, which also keeps its length within
    // the int32_t the call takes.
    if (domain.empty() || domain.size() > 1024) return false;
    UErrorCode status = U_ZERO_ERROR;
    // Nontransitional, with the standard's strict checks: hyphens, the bidi and joiner rules, STD3 characters.
    const std::unique_ptr<UIDNA, decltype(&uidna_close)> idna(uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                                                                  UIDNA_NONTRANSITIONAL_TO_ASCII |
                                                                                  UIDNA_USE_STD3_RULES,
                                                                              &status),
                                                              &uidna_close);
    if (U_FAILURE(status)) return false;
    char out[1024];
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t n = uidna_nameToASCII_UTF8(idna.get(), domain.data(), int32_t(domain.size()), out,
                                             int32_t(sizeof out), &info, &status);
    // A name that ends with "." (the root) is as valid as without it.
    const std::uint32_t errors = info.errors & ~std::uint32_t(UIDNA_ERROR_EMPTY_LABEL);
    // An ASCII form that would not fit the 1024-byte buffer sets a failure status, so it is
    // refused rather than cut short.
    if (U_FAILURE(status) || errors != 0 || n <= 0) return false;
    const std::string_view ascii(out, size_t(n));
    // With the empty-label error masked, an empty label is caught here unless it is the last one:
    // "a..b" and ".a" are refused, while "example.com." passes.
    return ascii.find("..") == std::string_view::npos && ascii.front() != '.';
}

bool IsIpv4Address(std::string_view address) {
    in_addr a;
    return address.size() < 16 && ::inet_pton(AF_INET, std::string(address).c_str(), &a) == 1;
}

bool IsIpv6Address(std::string_view address) {
    in6_addr a;
    return address.size() < 64 && ::inet_pton(AF_INET6, std::string(address).c_str(), &a) == 1;
}

}  // namespace lm
