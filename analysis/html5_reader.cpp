#include "analysis/css_refs.h"
#include "analysis/page_links.h"

namespace lm {

// Placeholder until the HTML5 tokenizer lands: the line reading, marked as HTML5.
TPageLinks ExtractPageLinksHtml5(const std::string& page_file) {
    TPageLinks links = ExtractPageLinks(page_file, PageReading::Lines);
    links.Reading = PageReading::Html5;
    return links;
}

void ForEachCssReference(std::string_view, int, const std::function<void(std::string_view, int, bool)>&) {}

TPageLinks ExtractStyleSheetLinks(const std::string&) {
    TPageLinks links;
    links.Reading = PageReading::Html5;
    return links;
}

}  // namespace lm
