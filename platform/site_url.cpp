#include "platform/site_url.h"

#include <cctype>

#include "platform/host_name.h"
#include "platform/text.h"

namespace lm {

namespace {

// A registered name (letters, digits, "-", ".", "_", "~", escapes, sub-delimiters
// and the bytes of a name in another script) or an IP literal in brackets.
bool IsHostName(std::string_view host) {
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        for (const char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        return true;
    }
    for (const char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u)) continue;
        if (std::string_view("-._~%!$&'()*+,;=").find(c) == std::string_view::npos) return false;
    }
    return true;
}

// Splits "host:port" at its last ":", unless that ":" is inside an IPv6
// literal's brackets; the port is empty when there is none.
void SplitHostAndPort(std::string_view authority, std::string_view& host, std::string_view& port) {
    host = authority;
    port = {};
    const size_t colon = authority.rfind(':');
    const size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
}

// The problem of the authority of a site address, the host and port put in `address`.
SiteUrlProblem ParseSiteAuthority(std::string_view authority, SiteAddress& address) {
    if (authority.find('@') != std::string_view::npos) return SiteUrlProblem::UserInfo;
    std::string_view host;
    std::string_view port;
    SplitHostAndPort(authority, host, port);
    if (host.empty()) return SiteUrlProblem::NoHost;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']' || !IsIpv6Address(host.substr(1, host.size() - 2)))
            return SiteUrlProblem::BadHost;
    } else {
        // The host as a browser reads it: its escapes decoded, then a domain or an IPv4 address.
        const std::string decoded = PercentDecoded(host);
        for (const char c : decoded) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F)
                return host.find('%') != std::string_view::npos ? SiteUrlProblem::ControlInHost
                                                                : SiteUrlProblem::BadHost;
        }
        const size_t last_dot = decoded.find_last_of('.', decoded.size() - 2);
        const std::string_view last =
            std::string_view(decoded).substr(last_dot == std::string::npos ? 0 : last_dot + 1);
        const bool numeric = !last.empty() && last.find_first_not_of("0123456789.") == std::string_view::npos;
        if (numeric ? !IsIpv4Address(decoded) : !IsValidDomain(decoded)) return SiteUrlProblem::BadHost;
    }
    // The empty port is the scheme's default, as the URL standard has it.
    if (!port.empty()) {
        if (port.find_first_not_of("0123456789") != std::string_view::npos) return SiteUrlProblem::Port;
        while (port.size() > 1 && port[0] == '0') port.remove_prefix(1);
        if (port.size() > 5 || port == "0" || std::stoul(std::string(port)) > 65535) return SiteUrlProblem::Port;
        if (port == "80" || port == "443") port = {};
    }
    address.Host = AsciiLower(host);
    address.Port = std::string(port);
    return SiteUrlProblem::None;
}

}  // namespace

// The text after "http://" or "https://" (any letter case); nothing when it starts otherwise.
std::optional<std::string_view> AfterWebScheme(std::string_view url, bool* https) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (url.size() >= scheme.size() && EqualsIgnoringAsciiCase(url.substr(0, scheme.size()), scheme)) {
            if (https) *https = scheme.size() == 8;
            return url.substr(scheme.size());
        }
    }
    return std::nullopt;
}

// The host and port of an authority ("Example.org:8080"). A port of 80 or
// 443 is either scheme's default: an address to the site's own host is the
// same page over http and https.
Authority ParseAuthority(std::string_view authority) {
    Authority out;
    if (authority.empty() || authority.find('@') != std::string_view::npos) return out;
    for (const char c : authority)
        if (IsBlankChar(c) || c == '\\') return out;
    std::string_view host;
    std::string_view port;
    SplitHostAndPort(authority, host, port);
    if (!port.empty()) {
        for (const char c : port)
            if (c < '0' || c > '9') return out;
        while (port.size() > 1 && port[0] == '0') port.remove_prefix(1);
        if (port == "80" || port == "443") port = {};
    }
    if (host.empty() || !IsHostName(host)) return out;
    out.Host = AsciiLower(host);
    out.Port = std::string(port);
    out.Valid = true;
    return out;
}

// Splits "authority/path?query#fragment" after the scheme's "//".
void SplitAfterSlashes(std::string_view rest, std::string_view& authority, std::string_view& path_and_more) {
    const size_t end = rest.find_first_of("/?#");
    authority = rest.substr(0, end);
    path_and_more = end == std::string_view::npos ? std::string_view() : rest.substr(end);
}

SiteUrlParse ParseSiteUrl(std::string_view url) {
    SiteUrlParse out;
    bool https = false;
    const std::optional<std::string_view> rest = AfterWebScheme(url, &https);
    if (!rest) {
        out.Problem = SiteUrlProblem::Scheme;
        return out;
    }
    std::string_view authority, path;
    SplitAfterSlashes(*rest, authority, path);
    SiteAddress address;
    out.Problem = ParseSiteAuthority(authority, address);
    if (out.Problem != SiteUrlProblem::None) return out;
    if (path.find_first_of("?#") != std::string_view::npos) {
        out.Problem = SiteUrlProblem::QueryOrFragment;
        return out;
    }
    for (const char c : path) {
        if (IsBlankChar(c) || c == '\\') {
            out.Problem = SiteUrlProblem::BadPath;
            return out;
        }
    }
    address.BasePath = path.empty() ? "/" : std::string(path);
    if (!address.BasePath.ends_with('/')) address.BasePath += '/';
    out.Normalized = https ? "https://" : "http://";
    out.Normalized += address.Host;
    if (!address.Port.empty()) out.Normalized += ":" + address.Port;
    out.Normalized += address.BasePath;
    out.Address = std::move(address);
    return out;
}

std::optional<SiteAddress> ParseSiteAddress(std::string_view url) { return ParseSiteUrl(url).Address; }

std::optional<std::string> NormalizedSiteUrl(std::string_view url, SiteUrlProblem* problem) {
    SiteUrlParse parsed = ParseSiteUrl(url);
    if (parsed.Problem != SiteUrlProblem::None) {
        if (problem) *problem = parsed.Problem;
        return std::nullopt;
    }
    return std::move(parsed.Normalized);
}

std::string_view HostingName(Hosting hosting) {
    switch (hosting) {
    case Hosting::Files: return "files";
    case Hosting::Server: return "server";
    case Hosting::GithubPages: return "github-pages";
    case Hosting::Netlify: return "netlify";
    }
    return "files";
}

std::optional<Hosting> HostingFromName(std::string_view name) {
    for (const Hosting h : {Hosting::Files, Hosting::Server, Hosting::GithubPages, Hosting::Netlify})
        if (EqualsIgnoringAsciiCase(name, HostingName(h))) return h;
    return std::nullopt;
}

}  // namespace lm
