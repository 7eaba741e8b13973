#include "analysis/site_address.h"

#include <algorithm>
#include <array>

#include "analysis/link_resolve.h"
#include "platform/text.h"

namespace lm {

namespace {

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

}  // namespace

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
