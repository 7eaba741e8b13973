#pragma once
// The references of one page as the page wrote them, and the extractor that
// reads them from the page file.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/line_number.h"

namespace lm {

// How a page is read: line by line, as the hand-written pages the rules were
// made for (the default), or over the whole page as a browser tokenizes it.
enum class PageReading { Lines, Html5 };

// Each field is a line text: one entry per line, every entry followed by CR LF;
// entries unique (exact comparison), in order of first occurrence, never empty,
// the page's own bytes.
struct TPageLinks {
    std::string LoadedResources;  // what the page loads with itself
    std::string Links;            // what the page refers to
    std::string Anchors;          // anchor names and form names it declares
    std::string FormNames;        // names of its forms only
    std::string Ids;              // values of id attributes: fragment targets, never anchors of their own

    // Beside each text, the 1-based page line (as the page is read line by
    // line) where each of its entries first occurs, one number per entry in
    // the text's order. A record put together by hand may lack them.
    std::vector<LineNumber> LoadedResourceLines;
    std::vector<LineNumber> LinkLines;
    std::vector<LineNumber> AnchorLines;
    std::vector<LineNumber> FormNameLines;
    std::vector<LineNumber> IdLines;

    // The reading that filled the record.
    PageReading Reading = PageReading::Lines;
    // The HTML5 reading only: the loaded resources that are style sheets
    // (<link rel=stylesheet>, @import in a <style> element), each also an
    // entry of LoadedResources; the checks read their url() and @import
    // targets as well. A line text, with lines as the other texts.
    std::string StyleSheets;
    std::vector<LineNumber> StyleSheetLines;
    // The HTML5 reading only: the href of the page's first <base> with one,
    // character references decoded; empty when the page has none. Relative
    // entries resolve against it instead of the page's own address.
    std::string BaseHref;
    LineNumber BaseLine = 0;
    // The HTML5 reading only: srcset candidates that a browser at 1x density
    // does not fetch (it takes the src, or the first candidate when there is
    // none). Each is an entry of LoadedResources, checked like any other, but
    // left out of the page size; an entry that is also loaded another way is
    // not listed here. A line text.
    std::string AlternateResources;
    // The HTML5 reading only: the content of <meta property="og:image"> and
    // <meta property="og:url">. They name a page of the site only as its
    // public address, so only the integrity check reads them, and only when
    // that address is known. A line text, with lines as the other texts.
    std::string MetaUrls;
    std::vector<LineNumber> MetaUrlLines;
    // The links that are http or https addresses, whole: the "?" cut of Links
    // leaves their query off, and to another site an address with a query is
    // a resource of its own. Only the check of external links reads them. A
    // line text, with lines as the other texts.
    std::string ExternalLinks;
    std::vector<LineNumber> ExternalLinkLines;
    // The HTML5 reading only: for a page that is only a redirect (a refresh
    // at once, <meta http-equiv="refresh" content="0; url=...">, and no
    // anchor or id of its own), the address it leads to, as a link of it
    // (an entry of Links); empty for any other page.
    std::string RedirectLink;

    // Why the page file could not be read (the system's text for the error);
    // empty when it was read, and when there is no file at the path. A page
    // that could not be read has all its texts empty.
    std::string ReadError;
    // The size of a page larger than the limit it was read with, which was
    // therefore not read (all its texts empty); 0 for a page that was read.
    std::uint64_t TooLargeSize = 0;
    // The size of the page file when it was read; 0 when it is not known.
    std::uint64_t FileSize = 0;
};

// Whether a record read under one limit on the page's size would come out
// otherwise under `max_page_bytes`: read now, or no longer read.
inline bool PageSizeLimitChangesRecord(const TPageLinks& links, std::uint64_t max_page_bytes) {
    return links.TooLargeSize != 0 ? links.TooLargeSize <= max_page_bytes : links.FileSize > max_page_bytes;
}

// The line of entry `index` (0-based) from one of the line lists; 0 when the list does not tell.
inline LineNumber EntryLine(const std::vector<LineNumber>& lines, size_t index) {
    return index < lines.size() ? lines[index] : 0;
}

// Reads the page file and collects its references, line by line or as a
// browser reads it. A missing or unreadable file gives empty texts; an
// unreadable one also says why in ReadError. A file larger than
// `max_page_bytes` is not read: empty texts, and its size in TooLargeSize.
TPageLinks ExtractPageLinks(const std::string& page_file, PageReading reading = PageReading::Lines,
                            std::uint64_t max_page_bytes = kNoSizeLimit);

class LineReader;
// The record of a page whose reader stopped short: empty texts, and in
// ReadError why, when the file exists and could not be read, or in
// TooLargeSize its size, when it was too large to be read.
TPageLinks PageReadFailure(const LineReader& reader);

// The HTML5 reading of a page file (analysis/html5_reader.cpp).
TPageLinks ExtractPageLinksHtml5(const std::string& page_file, std::uint64_t max_page_bytes = kNoSizeLimit);

}  // namespace lm
