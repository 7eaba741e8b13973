#pragma once
// TPageLinks records put together by hand, as a reading would give them,
// for checks tested apart from the readers.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/css_refs.h"
#include "analysis/page_links.h"
#include "support/temp_site.h"

namespace lm::test {

// The entries as a line text: each followed by CR LF.
inline std::string LineText(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& e : entries) text += e + "\r\n";
    return text;
}

// A record of the HTML5 reading. Every entry stands on line 1.
struct Html5Record {
    std::vector<std::string> Resources, Links, Anchors, StyleSheets, Alternates;
    std::string BaseHref;
    int BaseLine = 0;

    TPageLinks Build() const {
        TPageLinks r;
        r.Reading = PageReading::Html5;
        r.LoadedResources = LineText(Resources);
        r.LoadedResourceLines.assign(Resources.size(), 1);
        r.Links = LineText(Links);
        r.LinkLines.assign(Links.size(), 1);
        r.Anchors = LineText(Anchors);
        r.AnchorLines.assign(Anchors.size(), 1);
        r.StyleSheets = LineText(StyleSheets);
        r.StyleSheetLines.assign(StyleSheets.size(), 1);
        r.AlternateResources = LineText(Alternates);
        r.BaseHref = BaseHref;
        r.BaseLine = BaseLine;
        return r;
    }
};

// Whether this build reads style sheets; without it there is nothing to check them by.
}  // namespace lm::test
