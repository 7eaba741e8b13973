#include "platform/site_url.h"

#include <cctype>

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
    std::string_view host = authority;
    std::string_view port;
    const size_t colon = authority.rfind(':');
    const size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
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

std::optional<SiteAddress> ParseSiteAddress(std::string_view url) {
    const std::optional<std::string_view> rest = AfterWebScheme(url);
    if (!rest) return std::nullopt;
    std::string_view authority, path;
    SplitAfterSlashes(*rest, authority, path);
    if (path.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    for (const char c : path)
        if (IsBlankChar(c) || c == '\\') return std::nullopt;
    const Authority a = ParseAuthority(authority);
    if (!a.Valid) return std::nullopt;
    SiteAddress out;
    out.Host = a.Host;
    out.Port = a.Port;
    out.BasePath = path.empty() ? "/" : std::string(path);
    if (!out.BasePath.ends_with('/')) out.BasePath += '/';
    return out;
}

std::optional<std::string> NormalizedSiteUrl(std::string_view url, std::string* error) {
    bool https = false;
    const std::optional<std::string_view> rest = AfterWebScheme(url, &https);
    const std::optional<SiteAddress> site = ParseSiteAddress(url);
    if (!site) {
        if (error) {
            if (!rest) *error = "not an http:// or https:// address";
            else if (rest->find_first_of("?#") != std::string_view::npos) *error = "a site address has no query or fragment";
            else *error = "no valid host";
        }
        return std::nullopt;
    }
    std::string out = https ? "https://" : "http://";
    out += site->Host;
    if (!site->Port.empty()) out += ":" + site->Port;
    out += site->BasePath;
    return out;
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
