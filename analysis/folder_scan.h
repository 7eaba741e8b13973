#pragma once
// The folder scan: the site's pages and the full paths of all its files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/page_links.h"
#include "platform/progress.h"

namespace lm {

// The Size of a page whose weight has not been calculated.
constexpr std::int64_t kSizeNotMeasured = -1;

struct PageEntry {
    std::string Caption;                    // page path relative to the site folder
    std::int64_t Size = kSizeNotMeasured;   // the "Размер" column: the page's weight in bytes
    std::optional<TPageLinks> CachedLinks;  // extracted on first need, kept until the list is cleared
};

// The attribute word of a directory entry: -1 means "no such entry"; bit 16 marks a folder.
constexpr std::int32_t kNoEntryAttr = -1;
constexpr std::int32_t kDirectoryAttr = 16;
inline bool IsFileAttr(std::int32_t attr) { return attr != kNoEntryAttr && (attr & kDirectoryAttr) == 0; }
inline bool IsDirAttr(std::int32_t attr) { return attr != kNoEntryAttr && (attr & kDirectoryAttr) != 0; }

// A folder or page that exists but could not be read, and why.
struct ReadFailure {
    std::string Path;
    std::string Reason;  // the system's text for the error
    // The size of a page left unread because it is larger than the limit
    // (Reason is then empty); 0 otherwise.
    std::uint64_t TooLargeSize = 0;
};

// Whether a file name (no folder part) matches one of the page masks
// "*.*htm*", "*.asp", "*.wml", letter case ignored.
bool IsPageFileName(std::string_view name);

// Appends to `pages` and `all_files` everything found in `folder` (and, when
// `recursive`, in its subfolders at any depth), in the order the file system
// returns the entries. Each folder is scanned once, however many symbolic
// links lead to it: under its own path, or, when it is reached only through
// links, under the path of the first link met. A link to a folder outside
// `folder` is not scanned. Captions are the full paths without their first
// folder_text.size() bytes. Nothing is cleared first. `on_entry` is called
// once per directory entry (progress and event processing of the caller);
// when it asks for a stop, the scan ends there with what it has listed.
// Folders that exist but cannot be read are appended to `unreadable`, when
// given, in the order met.
void ScanFolder(const std::string& folder, bool recursive, std::string_view folder_text,
                std::vector<PageEntry>& pages, std::vector<std::string>& all_files,
                const ProgressStep& on_entry = {}, std::vector<ReadFailure>* unreadable = nullptr);

}  // namespace lm
