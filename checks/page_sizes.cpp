#include "checks/page_sizes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analysis/line_text.h"
#include "analysis/link_resolve.h"
#include "analysis/page_list.h"
#include "checks/read_failures.h"
#include "checks/report_texts.h"
#include "checks/style_sheets.h"
#include "platform/files.h"
#include "platform/parallel.h"

namespace lm {

std::optional<std::int64_t> SizeLookup::SizeOf(const std::string& path) {
    const auto it = m_sizes.find(path);
    if (it != m_sizes.end()) return it->second;
    const std::optional<std::int64_t> size = FileSizeOf(path);
    m_sizes.emplace(path, size);
    return size;
}

namespace {

// With the site's address known, what a loaded entry names: an own-site one
// becomes the entry from the folder's root (kept in `placed`), and one outside
// the address's path or on another host names no file of the site (false).
bool PlaceForSize(const std::optional<SiteAddress>& address, std::string_view& e, std::string& placed) {
    if (!address) return true;
    PlacedEntry p = PlaceEntry(*address, e);
    if (p.Place == EntryPlace::Outside || p.Place == EntryPlace::External) return false;
    if (p.Place == EntryPlace::Local) {
        placed = std::move(p.Entry);
        e = placed;
    }
    return true;
}

// What the page read the HTML5 way loads with itself, each distinct file once.
std::int64_t Html5LoadedSize(const TPageLinks& links, const std::string& page_path, std::string_view folder_text,
                             SizeLookup& sizes, StyleSheetSet& sheets, const std::optional<SiteAddress>& address) {
    const EntryBase base = ResolveBaseHref(page_path, folder_text, links.BaseHref);
    std::string file, placed;
    // Puts into `file` what a local entry names; false when it names nothing to count.
    const auto resolve = [&](std::string_view e) {
        if (!PlaceForSize(address, e, placed) || !IsLocalLink(e)) return false;
        const bool relative = IsRelativeEntry(e);
        if (relative && base.Outside) return false;
        EntryFilePathInto(folder_text, relative ? base.Path : page_path, e, file);
        return true;
    };
    StringSet counted;
    std::int64_t total = 0;
    const auto count = [&](const std::string& path) {
        if (counted.insert(path).second) total += sizes.SizeOf(path).value_or(0);
    };
    // Looked up by hash: a srcset of many candidates must not make the page quadratic.
    ViewMap<bool> alternates;
    ForEachEntry(links.AlternateResources, [&](std::string_view e) { alternates.emplace(e, true); });
    ForEachEntry(links.LoadedResources, [&](std::string_view e) {
        if (alternates.count(e) == 0 && resolve(e)) count(file);
    });
    StringSet seen;
    ForEachEntry(links.StyleSheets, [&](std::string_view e) {
        if (!resolve(e)) return;
        sheets.ForEachLoaded(file, seen, [&](const StyleSheet& sheet) {
            for (const std::string& target : sheet.Targets)
                if (!target.empty()) count(target);
        });
    });
    return total;
}

}  // namespace

std::int64_t CalcPageSize(PageEntry& entry, std::string_view folder_text, PageReading reading, SizeLookup* lookup,
                          StyleSheetSet* sheets, std::uint64_t max_page_bytes,
                          const std::optional<SiteAddress>& address) {
    SizeLookup local;
    SizeLookup& sizes = lookup ? *lookup : local;
    const std::string page_path = PagePath(folder_text, entry);
    std::int64_t total = FileSizeOf(page_path).value_or(0);
    const std::string_view page_folder = FolderPart(page_path);
    const TPageLinks& links = GetPageLinks(entry, folder_text, reading, max_page_bytes);
    if (reading == PageReading::Html5) {
        if (sheets) return total + Html5LoadedSize(links, page_path, folder_text, sizes, *sheets, address);
        StyleSheetSet page_sheets(folder_text, address, max_page_bytes);
        return total + Html5LoadedSize(links, page_path, folder_text, sizes, page_sheets, address);
    }
    std::string file, placed;  // one buffer for the paths of all the page's resources
    ForEachEntry(links.LoadedResources, [&](std::string_view e) {
        if (!PlaceForSize(address, e, placed) || !IsLocalLink(e)) return;
        // Anchors are not cut: only the query is no part of the file's name.
        const bool from_root = !e.empty() && e[0] == '/';
        const std::string_view link = e.substr(from_root ? 1 : 0);
        file.assign(from_root ? folder_text : page_folder);
        const size_t link_start = file.size();
        if (ChangesAsFilePart(link)) {
            file += LinkFilePart(link);
        } else {
            file.append(link);
        }
        // Either delimiter names a folder in a link, as page authors on other systems wrote them;
        // the site's own folder names are taken as they are.
        for (size_t k = link_start; k < file.size(); ++k)
            if (file[k] == '\\') file[k] = kPathDelim;
        total += sizes.SizeOf(file).value_or(0);
    });
    return total;
}

PageSizeReport CalcPageSizes(ScannedSite& site, const CheckOptions& options, const ProgressStep& step) {
    std::vector<PageEntry>& pages = site.Pages;
    const std::string_view folder_text = site.FolderText;
    const PageReading reading = options.Reading;
    const std::uint64_t max_page_bytes = options.PageSizeLimit;
    const std::optional<SiteAddress>& address = options.Address;
    // Pages are read and measured a batch at a time on every core; the sizes
    // are taken up in page order, one step per page.
    constexpr size_t kBatch = 256;
    std::vector<SizeLookup> lookups(WorkerCount());
    StyleSheetSet sheets(folder_text, address, max_page_bytes);
    std::vector<std::int64_t> sizes(kBatch);
    PageSizeReport report;
    SizeSummary& summary = report.Summary;
    ForEachInOrder(
        pages.size(), lookups.size(), kBatch,
        [&](size_t i, size_t worker) {
            sizes[i % kBatch] =
                CalcPageSize(pages[i], folder_text, reading, &lookups[worker], &sheets, max_page_bytes, address);
        },
        [&](size_t i) {
            const std::int64_t size = sizes[i % kBatch];
            if (size < summary.Min) summary.Min = size;
            if (size > summary.Max) summary.Max = size;
            summary.Sum += size;
            ++summary.Count;
            pages[i].Size = size;
            return step();
        });
    report.Unreadable = site.Unreadable;
    for (ReadFailure& page : UnreadablePages(pages, folder_text)) report.Unreadable.push_back(std::move(page));
    return report;
}

std::int64_t CalcPageSize(ScannedSite& site, size_t page, const CheckOptions& options) {
    PageEntry& entry = site.Pages.at(page);
    entry.Size =
        CalcPageSize(entry, site.FolderText, options.Reading, nullptr, nullptr, options.PageSizeLimit, options.Address);
    return entry.Size;
}

std::string FormatKilobytes(long double kilobytes, std::string_view decimal_separator) {
    // Eighteen significant digits first, as extended precision carries them,
    // then the decimal rounding: a value that is a tie in decimal rounds away
    // from zero even when its binary form lies a hair below it.
    const bool negative = kilobytes < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", negative ? -kilobytes : kilobytes);
    std::string digits;  // d0 d1 ... d17: the value is d0.d1d2... × 10^exponent
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // The first `count` digits are the whole number of hundredths; the next one decides the rounding.
    const int count = exponent + 3;
    std::uint64_t hundredths = 0;
    for (int i = 0; i < count; ++i) hundredths = hundredths * 10 + std::uint64_t(i < int(digits.size()) ? digits[size_t(i)] - '0' : 0);
    if (count >= 0 && count < int(digits.size()) && digits[size_t(count)] >= '5') ++hundredths;

    std::string out = negative && hundredths != 0 ? "-" : "";
    out += std::to_string(hundredths / 100);
    out.append(decimal_separator);
    const unsigned rest = unsigned(hundredths % 100);
    out += char('0' + rest / 10);
    out += char('0' + rest % 10);
    return out;
}

std::string FormatSizeMessage(const SizeSummary& summary, std::string_view decimal_separator) {
    const long double min_kb = static_cast<long double>(summary.Min) / 1024;
    const long double avg_kb =
        summary.Count ? (static_cast<long double>(summary.Sum) / static_cast<long double>(summary.Count)) / 1024 : 0;
    const long double max_kb = static_cast<long double>(summary.Max) / 1024;
    return Text(kSizeMessage, FormatKilobytes(min_kb, decimal_separator), FormatKilobytes(avg_kb, decimal_separator),
                FormatKilobytes(max_kb, decimal_separator));
}

std::string SizeMessageText(const SizeSummary& summary, std::string_view decimal_separator,
                            const std::vector<ReadFailure>& unreadable) {
    std::string text;
    for (const ReadFailure& failure : unreadable) text += ReadFailureLine(failure) + "\n";
    if (!text.empty()) text += "\n";
    text += FormatSizeMessage(summary, decimal_separator);
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

}  // namespace lm
