#pragma once
// Where the site folder is published: its public address and the kind of
// host that serves it. Both change what a reference names: a root-relative
// one counts from the address's path, an absolute one to the address itself
// names a file of the folder, and some hosts serve files nobody links to.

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

// What is wrong with a text given as the site's address.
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

// What a problem is, in English for linkmeter-cli ("the port must be a
// number from 1 to 65535") and in Russian for the desktop program. Empty for None.
std::string SiteUrlProblemText(SiteUrlProblem problem);
std::string SiteUrlProblemTextRu(SiteUrlProblem problem);

// The address an http: or https: URL with a host names, its path ending with
// "/" ("https://Example.org/docs" gives "https://example.org/docs/"); nothing
// for anything else, with why in `error` (SiteUrlProblemText).
std::optional<std::string> NormalizedSiteUrl(std::string_view url, std::string* error = nullptr);

// The parts of a URL that NormalizedSiteUrl accepts; nothing for any other text.
std::optional<SiteAddress> ParseSiteAddress(std::string_view url);

// What an entry of a page names once the site's address is known.
enum class EntryPlace {
    AsWritten,  // judged as without an address: a relative entry, or one with another scheme
    Local,      // names a file of the folder: judged as the root-relative entry given with it
    Outside,    // root-relative, yet outside the address's path: no file of the folder
    External,   // another host's address: never checked
};

struct PlacedEntry {
    EntryPlace Place = EntryPlace::AsWritten;
    std::string Entry;  // for Local: the entry from the folder's root, "/" first, query and anchor kept
};

// Where an entry leads. An http: or https: address (or one starting with
// "//") whose host and port are the site's, letter case of the host ignored,
// either scheme, and whose path starts with the base path, is Local; so is a
// root-relative entry starting with the base path ("/project" alone names the
// folder). Any other root-relative entry is Outside and any other address
// with "//" External; the rest stays AsWritten.
PlacedEntry PlaceEntry(const SiteAddress& site, std::string_view entry);

// Where the site is published, which decides what its host serves without a link.
enum class Hosting {
    Files,        // a folder of files: nothing beyond the links counts
    Server,       // a web server: favicon.ico, robots.txt, sitemaps, .well-known/ ...
    GithubPages,  // Server, plus 404.html, CNAME, .nojekyll and extensionless addresses
    Netlify,      // Server, plus 404.html, _redirects, _headers and extensionless addresses
};

// "files", "server", "github-pages", "netlify".
std::string_view HostingName(Hosting hosting);
// The profile a name gives, in any letter case; nothing for an unknown name.
std::optional<Hosting> HostingFromName(std::string_view name);
// Why a name is no profile: in English for linkmeter-cli, in Russian for the desktop program.
std::string UnknownHostingText(std::string_view name);
std::string UnknownHostingTextRu(std::string_view name);

// Whether the host serves the file at `relative_path` (from the folder, "/"
// between folders) without any page linking to it.
bool IsHostUsedFile(Hosting hosting, std::string_view relative_path);

// Whether the host serves NAME.html for an address NAME that names no file.
inline bool ServesExtensionless(Hosting hosting) {
    return hosting == Hosting::GithubPages || hosting == Hosting::Netlify;
}

// Whether the last segment of a path has no extension: no "." after its first character.
bool HasNoExtension(std::string_view path);

}  // namespace lm
