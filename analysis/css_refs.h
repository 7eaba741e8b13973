#pragma once
// The references of CSS text: url(...) and @import targets, in a style sheet
// file, a <style> element or a style attribute.

#include <functional>
#include <string>
#include <string_view>

#include "analysis/page_links.h"

namespace lm {

// Calls `on_reference` with each url(...) and @import target of `css`, in
// order, CSS escapes decoded, with the 1-based line it stands on (`first_line`
// is the line of the first byte of `css`) and whether it is an @import (a
// style sheet itself). Comments and strings outside url()/@import are skipped.
void ForEachCssReference(
    std::string_view css, LineNumber first_line,
    const std::function<void(std::string_view entry, LineNumber line, bool is_import)>& on_reference);

// The references of a style sheet file: every target in LoadedResources (with
// its line), the @import ones also in StyleSheets. A missing or unreadable file
// gives empty texts. Reading is PageReading::Html5. A file larger than
// `max_bytes` is not read, as a page is not (TooLargeSize).
TPageLinks ExtractStyleSheetLinks(const std::string& css_file, std::uint64_t max_bytes = kNoSizeLimit);

}  // namespace lm
