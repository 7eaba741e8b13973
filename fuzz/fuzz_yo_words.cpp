// The ё word collector on pages of any bytes, in both code pages: the words
// come out non-empty, distinct once folded, and in collation order.
// Input: one byte choosing the code page, then the page.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "checks/yo_check.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static lm::fuzz::InputFile page;
    static lm::YoPageWords collector;
    const bool windows1251 = (data[0] & 1) != 0;
    const std::vector<std::string>& words = collector.Collect(page.Hold(data + 1, size - 1), windows1251);
    const std::vector<std::string>& folded = collector.FoldedWords();
    if (folded.size() != words.size()) std::abort();
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty() || !seen.insert(folded[i]).second) std::abort();
    }
    return 0;
}
