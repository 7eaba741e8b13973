// Times building the two ё word lists, as the programs do once at start-up:
// prints the milliseconds of one build in a fresh process and the list sizes.

#include <chrono>
#include <cstdio>

#include "checks/yo_dictionary.h"

int main() {
    const auto start = std::chrono::steady_clock::now();
    const lm::YoDictionary dictionary = lm::BuildYoDictionary();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f ms, %d ё words, %d doubtful words\n", ms, dictionary.YoWords.Count(),
                dictionary.DoubtfulWords.Count());
    return 0;
}
