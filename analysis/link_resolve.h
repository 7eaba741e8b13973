#pragma once
// Classification of link texts and their resolution to full paths.

#include <string>
#include <string_view>

#include "platform/text.h"

namespace lm {

// False for addresses that start with a scheme (a letter, then at least one
// more letter, digit, "+", "-" or ".", then ":"; any letter case, leading
// blanks ignored), such as http:, mailto:, javascript: or data:. file: stays
// local, and so does a one-letter prefix such as a:b.htm.
bool IsLocalLink(std::string_view link);

// Whether the text starts with a scheme by the rule of IsLocalLink, file: included.
bool HasScheme(std::string_view link);

// Whether the text starts with ftp:, http:, https: or mailto: (any letter
// case, leading blanks ignored). Anchor names are sorted out by this narrower
// rule: a name such as sec:intro is no address.
bool StartsWithWebScheme(std::string_view text);

// Whether the text is an http: or https: address (any letter case, blanks
// around it ignored): what the check of external links asks the network about.
bool IsHttpAddress(std::string_view text);

// Whether a "\" of the text stands where the URL standard reads it as "/":
// before its query and fragment, in an http: or https: address or in one
// without a scheme (a relative one, which a page served over either, or opened
// as a file:, resolves alike).
bool HasUrlBackslashes(std::string_view url);
// Puts "/" for each such "\" of the text.
void ReadBackslashesAsSlashes(std::string& url);

struct ResolvedLink {
    std::string Path;    // full path of the target
    std::string Anchor;  // text after the first "#", without it; empty when none
};

// Splits the anchor off a local link and resolves the rest against the folder
// of base_path. A link made only of "#" and an anchor names base_path itself,
// unexpanded. Never touches the disk: whether the file exists is the caller's
// question. A leading "/" has no meaning here: callers that treat such links as
// relative to the site folder strip it and pass the site folder as the base.
ResolvedLink ResolveLink(std::string_view base_path, std::string_view link);

// The path part of a local link as the file system names it: cut before the
// first "?" and with "%XX" escapes decoded as bytes (a malformed escape stays).
std::string LinkFilePart(std::string_view path_part);
// Whether LinkFilePart can give anything but the text itself: it holds a "%" or a "?".
bool ChangesAsFilePart(std::string_view path_part);

// The full path a link's path part (no anchor) names from the folder of
// base_path. Page authors on other systems wrote "\" between folders: in the
// link it counts as "/", while the base keeps its own bytes.
std::string ResolveLinkPath(std::string_view base_path, std::string_view path_part);
// The same into `path`, whose buffer is reused: no allocation once it is large enough.
void ResolveLinkPathInto(std::string_view base_path, std::string_view path_part, std::string& path);

// The full path of the file a local entry names, into `path`: a leading "/"
// counts from the site folder, anything else from the folder of base_path. The
// anchor and the query are no part of it and its escapes are decoded. With
// `clamp_at_folder` (a site served over the web), a ".." that would climb
// above the site folder stays there, as a browser's ".." stays at the root of
// a URL's path; otherwise the path leads where the file system's "..".
void EntryFilePathInto(std::string_view folder_text, std::string_view base_path, std::string_view entry,
                       std::string& path, bool clamp_at_folder = false);

// The path of a URL (no query or fragment) with its "." and ".." segments
// taken away as the URL standard does: a ".." at the root stays there, and
// "%2e" counts as ".". "/a/../../b" gives "/b".
std::string UrlPathWithoutDots(std::string_view path);

// Whether an entry resolves against its page's address (or its <base href>):
// it neither starts with "/" nor has a scheme.
bool IsRelativeEntry(std::string_view entry);

// What the relative entries of a page resolve against.
struct EntryBase {
    std::string Path;      // the page itself, or the path its <base href> names; empty when Outside
    bool Outside = false;  // the base names another host, a scheme, or a place outside the site folder
};

// The base of the page at page_path whose first <base> has the href
// base_href (empty when it has none). The href resolves like an entry of the
// page; one that ends in a folder ("sub/", ".", "..") names that folder.
EntryBase ResolveBaseHref(std::string_view page_path, std::string_view folder_text, std::string_view base_href);

}  // namespace lm
