#pragma once
// The grammar of a site's public address and the names of the hosts that
// serve a site: what the settings check and keep in their normal form, and
// what analysis/site_address places a page's entries by.

#include <optional>
#include <string>
#include <string_view>

namespace lm {

// The public address of the site folder, taken apart.
struct SiteAddress {
    std::string Host;      // lower case
    std::string Port;      // empty for the default port of either scheme
    std::string BasePath;  // where the folder is served, starting and ending with "/"
};

// What is wrong with a text given as the site's address. Each front end
// words it in its own language (ui/site_url_problem, cli/messages).
enum class SiteUrlProblem {
    None,
    Scheme,           // it does not start with http:// or https://
    UserInfo,         // a user name or password before the host ("user:pw@")
    NoHost,           // nothing where the host goes
    BadHost,          // a host that is no valid domain or IP address
    ControlInHost,    // the host's escapes decode to control bytes ("%00")
    Port,             // a port that is no number from 1 to 65535
    QueryOrFragment,  // a "?" or "#": the address of a folder has neither
    BadPath,          // a blank or "\" in the path
};

// Takes a site address apart: the parts, or the first problem found.
struct SiteUrlParse {
    std::optional<SiteAddress> Address;
    std::string Normalized;  // "https://example.org/docs/": scheme and host in lower case, the path ending with "/"
    SiteUrlProblem Problem = SiteUrlProblem::None;
};
SiteUrlParse ParseSiteUrl(std::string_view url);

// The address an http: or https: URL with a host names, its path ending with
// "/" ("https://Example.org/docs" gives "https://example.org/docs/"); nothing
// for anything else, with why in `problem`.
std::optional<std::string> NormalizedSiteUrl(std::string_view url, SiteUrlProblem* problem = nullptr);

// The parts of a URL that NormalizedSiteUrl accepts; nothing for any other text.
std::optional<SiteAddress> ParseSiteAddress(std::string_view url);

// Where the site is published, which decides what its host serves without a link.
enum class Hosting {
    Files,        // a folder of files: nothing beyond the links counts
    Server,       // a web server: favicon.ico, robots.txt, sitemaps, .well-known/ ...
    GithubPages,  // Server, plus 404.html, CNAME, .nojekyll and extensionless addresses
    Netlify,      // Server, plus 404.html, _redirects, _headers and extensionless addresses
};

// "files", "server", "github-pages", "netlify".
std::string_view HostingName(Hosting hosting);
// The profile a name gives, in any letter case; nothing for an unknown name
// (which each front end words itself).
std::optional<Hosting> HostingFromName(std::string_view name);

// The pieces the placing of entries shares with the parsing of the address.

// The text after "http://" or "https://" (any letter case); nothing when it starts otherwise.
std::optional<std::string_view> AfterWebScheme(std::string_view url, bool* https = nullptr);

struct Authority {
    std::string Host;  // lower case
    std::string Port;  // empty for a default port
    bool Valid = false;
};

// The host and port of an authority ("Example.org:8080"), Valid when it is one.
Authority ParseAuthority(std::string_view authority);

// Splits "authority/path?query#fragment" after the scheme's "//".
void SplitAfterSlashes(std::string_view rest, std::string_view& authority, std::string_view& path_and_more);

}  // namespace lm
