#pragma once
// Page weight: the page file plus the local resources it loads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/folder_scan.h"
#include "analysis/scanned_site.h"
#include "analysis/site_address.h"
#include "checks/check_options.h"
#include "platform/progress.h"
#include "platform/string_hash.h"

namespace lm {

// File sizes looked up once per path within one calculation.
class SizeLookup {
public:
    std::optional<std::int64_t> SizeOf(const std::string& path);

private:
    FlatStringMap<std::optional<std::int64_t>> m_sizes;
};

class StyleSheetSet;

// Size in bytes of the page at entry.Caption under folder_text: its own file
// (0 when missing) plus every distinct local resource that exists. A leading
// "/" counts from the site folder; a query is not part of the file name and
// "%XX" escapes are decoded. The entry's CachedLinks, read the given way,
// exist afterwards.
// With the HTML5 reading the page counts what a browser at 1x density
// fetches: srcset candidates it passes over are left out, relative entries
// follow the page's <base href> (none count under a base outside the site),
// the url() and @import targets of the local style sheets it loads count
// too, recursively, and each distinct file counts once. `sheets` keeps the
// style sheets read for a run of pages; without it they are read for this page.
// A page larger than `max_page_bytes` is not read: its own file counts, and
// nothing it loads. With the site's public address (`address`), a
// root-relative entry counts from the address's path (outside it, it names no
// file of the site) and an own-site address names a file of the folder, as in
// the integrity check.
std::int64_t CalcPageSize(PageEntry& entry, std::string_view folder_text, PageReading reading = PageReading::Lines,
                          SizeLookup* lookup = nullptr, StyleSheetSet* sheets = nullptr,
                          std::uint64_t max_page_bytes = kNoSizeLimit,
                          const std::optional<SiteAddress>& address = std::nullopt);

struct SizeSummary {
    std::int64_t Min = INT64_MAX;
    std::int64_t Max = 0;
    std::int64_t Sum = 0;
    std::size_t Count = 0;
};

// What a size calculation over a site gives besides each page's Size.
struct PageSizeReport {
    SizeSummary Summary;
    // The folders the scan could not read, then the pages the calculation
    // could not read or left unread as too large, in list order: the figures
    // leave out what these would load.
    std::vector<ReadFailure> Unreadable;
};

// Computes every page's size in list order, as the options read and place
// its entries, puts it into the page's Size and sums up. `step` is called once
// per page; when it asks for a stop, the sizes end there, the pages after keep
// theirs, and the summary covers the pages measured so far.
PageSizeReport CalcPageSizes(ScannedSite& site, const CheckOptions& options, const ProgressStep& step = {});

// Measures the one page at `page` of the site's list as CalcPageSizes does and
// puts its size into the page's Size.
std::int64_t CalcPageSize(ScannedSite& site, size_t page, const CheckOptions& options);

// The message of the size calculation, lines separated by "\r" (its words in
// checks/report_texts.h): the smallest, the mean and the largest size in kilobytes.
std::string FormatSizeMessage(const SizeSummary& summary, std::string_view decimal_separator);

// The message as the front ends show it, its lines broken by "\n": first one
// line per folder or page that could not be read and a blank line, so the
// figures are not taken for the whole site.
std::string SizeMessageText(const SizeSummary& summary, std::string_view decimal_separator,
                            const std::vector<ReadFailure>& unreadable = {});

// Kilobytes with two decimals, rounded half away from zero.
std::string FormatKilobytes(long double kilobytes, std::string_view decimal_separator);

}  // namespace lm
