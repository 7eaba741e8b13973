#pragma once
// Sitemaps: the XML lists of a site's addresses that search engines read,
// and the robots.txt lines that name them.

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
};

// Reads a sitemap or a sitemap index. Element names are taken without their
// namespace prefix; external entities are never loaded.
SitemapContent ReadSitemap(std::string_view xml);

// The addresses of the "Sitemap:" lines of a robots.txt (the field name in
// any letter case), in their order.
std::vector<std::string> RobotsSitemaps(std::string_view robots_txt);

}  // namespace lm
