#pragma once
// Sitemaps: the XML lists of a site's addresses that search engines read,
// and the robots.txt lines that name them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_number.h"

namespace lm {

struct SitemapLoc {
    std::string Url;        // the text of <loc>, blanks around it trimmed
    LineNumber Line = 0;    // 1-based line of its <loc>
};

struct SitemapContent {
    std::vector<SitemapLoc> Pages;     // <url><loc> of a <urlset>
    std::vector<SitemapLoc> Sitemaps;  // <sitemap><loc> of a <sitemapindex>
    // Why the text is no sitemap: the parser's message and its line for
    // malformed XML, or the root element that is neither <urlset> nor
    // <sitemapindex>. Empty when it was read.
    std::string Error;
    LineNumber ErrorLine = 0;  // 1-based line of a parse error; 0 when none
    // The size of a file larger than the limit it was read under, which was
    // not read; 0 otherwise.
    std::uint64_t TooLargeSize = 0;
};

// Reads a sitemap or a sitemap index. Element names are taken without their
// namespace prefix; external entities are never loaded.
SitemapContent ReadSitemap(std::string_view xml);

// Reads the sitemap file at `path` as ReadSitemap does, a file larger than
// `max_bytes` not at all (TooLargeSize). A file that cannot be read gets the
// system's error text as its Error. Gzip data is decompressed first; damaged
// data, or more than `max_bytes` of it once decompressed, is an Error.
SitemapContent ReadSitemapFile(const std::string& path, std::uint64_t max_bytes);

// The addresses of the "Sitemap:" lines of a robots.txt (the field name in
// any letter case), in their order.
std::vector<std::string> RobotsSitemaps(std::string_view robots_txt);

// The "Sitemap:" addresses of the robots.txt at `path`; none when it cannot
// be read. A file larger than `max_bytes` is not read: `too_large_size` gets
// its size (0 otherwise).
std::vector<std::string> ReadRobotsSitemaps(const std::string& path, std::uint64_t max_bytes,
                                            std::uint64_t& too_large_size);

}  // namespace lm
