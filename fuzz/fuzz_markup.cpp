// FindTag and GetAttrValue on any line, tag name and attribute name, and the
// variant for tags read many times, which must answer alike.
// Input: the tag name, a NUL, the attribute name, a NUL, the line.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/markup.h"
#include "analysis/markup_fast.h"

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
    // A tag text is a piece of the line from "<" to ">": names are matched on
    // the line's own bytes, so nothing before the tag can move it.
    if (!tag.empty() && (tag.front() != '<' || tag.back() != '>' || line.find(tag) == std::string_view::npos))
        std::abort();
    // The variant for many tags takes " ", the name in upper case and "=" made once.
    const std::string value = lm::GetAttrValue(tag, attr_name);
    std::string storage;
    std::string search = " " + std::string(attr_name) + "=";
    for (char& c : search)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    if (!attr_name.empty() && lm::GetAttrValueView(tag, search, storage) != value) std::abort();
    (void)lm::GetAttrValue(line, attr_name);
    (void)lm::ReadAttrValue(line);
    return 0;
}
