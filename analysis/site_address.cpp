#include "analysis/site_address.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "analysis/link_resolve.h"
#include "platform/host_name.h"
#include "platform/text.h"

namespace lm {

namespace {

// The text after "http://" or "https://" (any letter case); nothing when it starts otherwise.
std::optional<std::string_view> AfterWebScheme(std::string_view url, bool* https = nullptr) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (url.size() >= scheme.size() && EqualsIgnoringAsciiCase(url.substr(0, scheme.size()), scheme)) {
            if (https) *https = scheme.size() == 8;
            return url.substr(scheme.size());
        }
    }
    return std::nullopt;
}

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

struct Authority {
    std::string Host;  // lower case
    std::string Port;  // empty for a default port
    bool Valid = false;
};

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

// The entry from the folder's root for a path (with its query and anchor)
// that starts with the base path; nothing when it does not.
std::optional<std::string> BelowBasePath(std::string_view base_path, std::string_view path_and_more) {
    if (path_and_more.empty()) path_and_more = "/";
    const std::string_view path = path_and_more.substr(0, path_and_more.find_first_of("?#"));
    if (path.starts_with(base_path)) return "/" + std::string(path_and_more.substr(base_path.size()));
    // "/project" names the folder as "/project/" does.
    if (path.size() + 1 == base_path.size() && base_path.starts_with(path))
        return "/" + std::string(path_and_more.substr(path.size()));
    return std::nullopt;
}

// The problem of the authority of a site address, the host and port put in `address`.
SiteUrlProblem ParseSiteAuthority(std::string_view authority, SiteAddress& address) {
    if (authority.find('@') != std::string_view::npos) return SiteUrlProblem::UserInfo;
    std::string_view host = authority;
    std::string_view port;
    const size_t colon = authority.rfind(':');
    const size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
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

std::string SiteUrlProblemText(SiteUrlProblem problem) {
    switch (problem) {
    case SiteUrlProblem::None: return {};
    case SiteUrlProblem::Scheme: return "not an http:// or https:// address";
    case SiteUrlProblem::UserInfo: return "a site address has no user name or password before its host";
    case SiteUrlProblem::NoHost: return "no host after the scheme's //";
    case SiteUrlProblem::BadHost: return "the host is no valid domain name or IP address";
    case SiteUrlProblem::ControlInHost: return "the host's %-escapes stand for control characters";
    case SiteUrlProblem::Port: return "the port must be a number from 1 to 65535";
    case SiteUrlProblem::QueryOrFragment: return "a site address has no query or fragment";
    case SiteUrlProblem::BadPath: return "the path holds a blank or a backslash";
    }
    return {};
}

std::string SiteUrlProblemTextRu(SiteUrlProblem problem) {
    switch (problem) {
    case SiteUrlProblem::None: return {};
    case SiteUrlProblem::Scheme: return "адрес сайта должен начинаться с http:// или https://";
    case SiteUrlProblem::UserInfo: return "в адресе сайта не бывает имени пользователя или пароля перед сервером";
    case SiteUrlProblem::NoHost: return "после // не указан сервер";
    case SiteUrlProblem::BadHost: return "сервер указан неверно: это не доменное имя и не IP-адрес";
    case SiteUrlProblem::ControlInHost: return "в имени сервера %-коды обозначают управляющие символы";
    case SiteUrlProblem::Port: return "порт должен быть числом от 1 до 65535";
    case SiteUrlProblem::QueryOrFragment: return "в адресе сайта не бывает запроса (?) или якоря (#)";
    case SiteUrlProblem::BadPath: return "в пути есть пробел или обратная косая черта";
    }
    return {};
}

std::optional<SiteAddress> ParseSiteAddress(std::string_view url) { return ParseSiteUrl(url).Address; }

std::optional<std::string> NormalizedSiteUrl(std::string_view url, std::string* error) {
    SiteUrlParse parsed = ParseSiteUrl(url);
    if (parsed.Problem != SiteUrlProblem::None) {
        if (error) *error = SiteUrlProblemText(parsed.Problem);
        return std::nullopt;
    }
    return std::move(parsed.Normalized);
}

PlacedEntry PlaceEntry(const SiteAddress& site, std::string_view entry) {
    PlacedEntry out;
    const std::string_view t = TrimView(entry);
    std::optional<std::string_view> rest = AfterWebScheme(t);
    if (!rest && t.starts_with("//")) rest = t.substr(2);
    // A path below the base path is Local, any other `otherwise`. Its dot
    // segments go first, as a browser takes them: "/../../etc/x" is "/etc/x",
    // which names a file of the folder and never one outside it.
    const auto below_base = [&](std::string_view path_and_more, EntryPlace otherwise) {
        const size_t end = std::min(path_and_more.find_first_of("?#"), path_and_more.size());
        const std::string normalized =
            UrlPathWithoutDots(path_and_more.substr(0, end)) + std::string(path_and_more.substr(end));
        std::optional<std::string> local = BelowBasePath(site.BasePath, normalized);
        out.Place = local ? EntryPlace::Local : otherwise;
        if (local) out.Entry = std::move(*local);
        return out;
    };
    if (rest) {
        std::string_view authority, path;
        SplitAfterSlashes(*rest, authority, path);
        const Authority a = ParseAuthority(authority);
        if (!a.Valid || a.Host != site.Host || a.Port != site.Port) {
            out.Place = EntryPlace::External;
            return out;
        }
        return below_base(path, EntryPlace::External);
    }
    if (entry.empty() || entry[0] != '/' || site.BasePath == "/") return out;
    return below_base(entry, EntryPlace::Outside);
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

std::string UnknownHostingText(std::string_view name) {
    return "unknown hosting \"" + std::string(name) + "\"; use files, server, github-pages or netlify";
}

std::string UnknownHostingTextRu(std::string_view name) {
    return "Неизвестное место публикации сайта «" + std::string(name) +
           "» (Hosting): возможны files, server, github-pages и netlify.";
}

bool IsHostUsedFile(Hosting hosting, std::string_view relative_path) {
    if (hosting == Hosting::Files) return false;
    // A server reads .htaccess in every folder; the rest only at the site's root.
    const size_t slash = relative_path.rfind('/');
    if (relative_path.substr(slash == std::string_view::npos ? 0 : slash + 1) == ".htaccess") return true;
    if (relative_path.starts_with(".well-known/")) return true;
    static constexpr std::array kServer = {"favicon.ico",    "robots.txt", "sitemap.xml",
                                           "sitemap.xml.gz", "humans.txt", "ads.txt"};
    for (const std::string_view name : kServer)
        if (relative_path == name) return true;
    if (hosting == Hosting::GithubPages)
        return relative_path == "404.html" || relative_path == "CNAME" || relative_path == ".nojekyll";
    if (hosting == Hosting::Netlify)
        return relative_path == "404.html" || relative_path == "_redirects" || relative_path == "_headers";
    return false;
}

bool HasNoExtension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return !last.empty() && last.find('.', 1) == std::string_view::npos;
}

}  // namespace lm
