#pragma once
// The references of one page as the page wrote them, and the extractor that
// reads them from the page file.

#include <string>

namespace lm {

// Each field is a line text: one entry per line, every entry followed by CR LF;
// entries unique (exact comparison), in order of first occurrence, never empty,
// the page's own bytes.
struct TPageLinks {
    std::string LoadedResources;  // what the page loads with itself
    std::string Links;            // what the page refers to
    std::string Anchors;          // anchor names and form names it declares
    std::string FormNames;        // names of its forms only
    std::string Ids;              // values of id attributes: fragment targets, never anchors of their own
};

// Reads the page file line by line and collects its references. A missing or
// unreadable file gives five empty texts.
TPageLinks ExtractPageLinks(const std::string& page_file);

}  // namespace lm
