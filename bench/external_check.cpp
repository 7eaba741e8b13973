// external_check URLFILE [--cache-file FILE | --no-cache]
//
// Checks the addresses in URLFILE (one a line) as the integrity check's
// network phase does, with the default limits, and prints the wall time of
// the phase and how many addresses had each outcome. For timing that phase
// apart from the rest of a check.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "checks/external_links.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: external_check URLFILE [--cache-file FILE | --no-cache]\n");
        return 2;
    }
    lm::ExternalLinkOptions options;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-cache") == 0) {
            options.UseCache = false;
        } else if (std::strcmp(argv[i], "--cache-file") == 0 && i + 1 < argc) {
            options.CacheFile = argv[++i];
        } else {
            std::fprintf(stderr, "external_check: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    std::vector<std::string> urls;
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) urls.push_back(line);

    const auto start = std::chrono::steady_clock::now();
    const auto results = lm::CheckExternalUrls(urls, options);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

    // In the order of ExternalOutcome.
    static const char* const kNames[] = {"ok",           "moved",          "broken",   "timeout", "no-connection",
                                         "bad-redirect", "inner-redirect", "unchecked"};
    std::map<std::string, size_t> counts;
    for (const auto& r : results) ++counts[kNames[static_cast<int>(r.Outcome)]];
    std::printf("%.3f s, %zu addresses:", took.count(), urls.size());
    for (const auto& [name, count] : counts) std::printf(" %s %zu", name.c_str(), count);
    std::printf("\n");
    return 0;
}
