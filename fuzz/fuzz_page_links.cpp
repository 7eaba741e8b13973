// Page extraction over whole pages of any bytes. Beyond not crashing, every
// field must be a proper line text: entries ended by CR LF, none empty, none twice.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "analysis/line_text.h"
#include "analysis/page_links.h"
#include "fuzz_input_file.h"

namespace {

void CheckLineText(std::string_view text) {
    if (text.empty()) return;
    if (!text.ends_with("\r\n")) std::abort();
    std::unordered_set<std::string_view> seen;
    for (const std::string_view entry : lm::SplitLineViews(text)) {
        if (entry.empty() || !seen.insert(entry).second) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lm::fuzz::InputFile page;
    const lm::TPageLinks links = lm::ExtractPageLinks(page.Hold(data, size));
    CheckLineText(links.LoadedResources);
    CheckLineText(links.Links);
    CheckLineText(links.Anchors);
    CheckLineText(links.FormNames);
    CheckLineText(links.Ids);
    return 0;
}
