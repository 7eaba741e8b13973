#pragma once
// Host names as a URL names them: whether one is a domain or an IP address a
// browser can reach.

#include <string_view>

namespace lm {

// Whether `domain` (UTF-8, escapes already decoded) is a valid domain: its
// ASCII form by the IDNA rules of the URL standard, read strictly (no label
// empty, too long, or starting or ending with "-"; only letters, digits and
// "-" once in ASCII), exists.
bool IsValidDomain(std::string_view domain);

// Whether `address` is an IPv4 address written as four decimal numbers, or an
// IPv6 address (without its brackets).
bool IsIpv4Address(std::string_view address);
bool IsIpv6Address(std::string_view address);

}  // namespace lm
