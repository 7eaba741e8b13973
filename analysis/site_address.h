#pragma once
// Where the site folder is published: its public address and the kind of
// host that serves it. Both change what a reference names: a root-relative
// one counts from the address's path, an absolute one to the address itself
// names a file of the folder, and some hosts serve files nobody links to.

#include <string>
#include <string_view>

#include "platform/site_url.h"

namespace lm {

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
