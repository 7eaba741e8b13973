#pragma once
// What the readings share about their entry lists: the final filter of
// loaded resources, and the line ends inside a value.

#include <string_view>

#include "analysis/link_resolve.h"
#include "analysis/page_links.h"
#include "analysis/unique_list.h"
#include "platform/line_number.h"
#include "platform/text.h"

namespace lm {

// The final filter of loaded resources, shared by both readings: a folder
// ("dir/"), server script ("<%") or a lone "#" is nothing a browser loads.
inline bool KeepsResource(std::string_view e) {
    return e.back() != '/' && e.find("<%") == std::string_view::npos && e != "#";
}

// What a link of the page adds besides its entry: an http or https address
// is also kept whole, query and all, for the check of external links.
inline void AddExternalLink(UniqueList& external, std::string_view link, LineNumber line) {
    if (IsHttpAddress(link) && link.find("<%") == std::string_view::npos) external.Add(TrimView(link), line);
}

// Moves a page's entry lists into the texts of `result` through the final
// filters of both readings: a lone "#" is neither a resource nor a link, and
// nothing written by a server script ("<%") stays; a link in "JavaScript:"
// written so is dropped, and an anchor that starts with "&" is none. The
// lists are left empty.
inline void JoinPageEntries(UniqueList& resources, UniqueList& links, UniqueList& anchors, UniqueList& forms,
                            UniqueList& ids, TPageLinks& result) {
    const auto contains = [](std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; };
    result.LoadedResources = resources.Take(KeepsResource, result.LoadedResourceLines);
    result.Links = links.Take(
        [&](std::string_view e) { return e != "#" && !contains(e, "<%") && !contains(e, "JavaScript:"); },
        result.LinkLines);
    const auto anchor_kept = [&](std::string_view e) { return !contains(e, "<%") && e[0] != '&'; };
    result.Anchors = anchors.Take(anchor_kept, result.AnchorLines);
    result.FormNames = forms.Take([](std::string_view) { return true; }, result.FormNameLines);
    result.Ids = ids.Take(anchor_kept, result.IdLines);
}

// Counts the line ends (CR LF, LF or CR) of a text, for lines inside a value.
inline LineNumber LineEndsIn(std::string_view text) {
    LineNumber ends = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') ++ends;
        else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++ends;
    }
    return ends;
}

}  // namespace lm
