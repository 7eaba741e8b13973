// Comma text both ways: any list survives a trip through text and back, and
// any text read as a list writes back to a text that reads as the same list.
// Input: the entries of a list separated by NUL bytes.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/comma_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> entries;
    if (!input.empty()) {
        for (size_t start = 0;;) {
            const size_t nul = input.find('\0', start);
            entries.emplace_back(input.substr(start, nul - start));
            if (nul == std::string_view::npos) break;
            start = nul + 1;
        }
    }
    if (lm::CommaTextToList(lm::ListToCommaText(entries)) != entries) std::abort();

    const std::vector<std::string> read = lm::CommaTextToList(input);
    if (lm::CommaTextToList(lm::ListToCommaText(read)) != read) std::abort();
    return 0;
}
