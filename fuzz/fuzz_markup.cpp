// FindTag and GetAttrValue on any line, tag name and attribute name, and their
// variants for lines searched many times, which must answer alike.
// Input: the tag name, a NUL, the attribute name, a NUL, the line.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/markup.h"
#include "platform/text.h"

namespace {

// The next NUL-ended field of the input; the rest when there is no NUL.
std::string_view TakeField(std::string_view& input) {
    const size_t nul = input.find('\0');
    const std::string_view field = input.substr(0, nul);
    input.remove_prefix(nul == std::string_view::npos ? input.size() : nul + 1);
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view tag_name = TakeField(input);
    const std::string_view attr_name = TakeField(input);
    const std::string_view line = input;

    const std::string tag = lm::FindTag(line, tag_name);
    if (!tag.empty() && lm::UpperKeepsAsciiPositions(line)) {
        // A tag text is a piece of the line from "<" to ">". Where upper-casing
        // moves bytes (a "ß" before the tag) the position found in the upper-case
        // copy is taken in the line as it stands, and the piece may start elsewhere.
        if (tag.front() != '<' || tag.back() != '>' || line.find(tag) == std::string_view::npos) std::abort();
    }
    // The variant for many searches takes the name in upper case; only ASCII
    // names are upper-cased alike by every route.
    if (lm::IsAscii(tag_name) && lm::IsAscii(attr_name)) {
        const std::string upper_open = "<" + lm::UpperUtf8(tag_name);
        if (lm::FindTagIn(line, upper_open, lm::UpperKeepsAsciiPositions(line)) != tag) std::abort();
        const std::string value = lm::GetAttrValue(tag, attr_name);
        const std::string upper_search = " " + lm::UpperUtf8(attr_name) + "=";
        if (lm::GetAttrValueIn(tag, upper_search, lm::UpperKeepsAsciiPositions(tag)) != value) std::abort();
    }
    (void)lm::GetAttrValue(line, attr_name);
    (void)lm::ReadAttrValue(line);
    return 0;
}
