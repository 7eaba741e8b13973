// read_pages [--html5] FOLDER
//
// The page reading alone: walks the folder tree as read_floor does and reads
// every page's references with the line reading (the default) or the HTML5
// reading, and nothing else (no resolution, no checks). Prints the number of
// pages, their bytes and the entries found, so the two readings can be set
// against each other and against the floor.

#include <ftw.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/page_links.h"
#include "page_names.h"

namespace {

lm::PageReading g_reading = lm::PageReading::Lines;
std::uint64_t g_pages = 0;
std::uint64_t g_bytes = 0;
std::uint64_t g_entries = 0;

std::uint64_t CountEntries(const std::string& text) {
    std::uint64_t n = 0;
    for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1)) ++n;
    return n;
}

int Visit(const char* path, const struct stat* st, int type, struct FTW* ftw) {
    if (type != FTW_F || !bench::IsPageName(path + ftw->base)) return 0;
    const lm::TPageLinks links = lm::ExtractPageLinks(path, g_reading);
    ++g_pages;
    g_bytes += std::uint64_t(st->st_size);
    g_entries += CountEntries(links.LoadedResources) + CountEntries(links.Links) + CountEntries(links.Anchors) +
                 CountEntries(links.Ids);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    if (arg < argc && std::strcmp(argv[arg], "--html5") == 0) {
        g_reading = lm::PageReading::Html5;
        ++arg;
    }
    if (arg + 1 != argc) {
        std::fprintf(stderr, "usage: read_pages [--html5] FOLDER\n");
        return 2;
    }
    if (nftw(argv[arg], Visit, 64, FTW_PHYS) != 0) {
        std::fprintf(stderr, "read_pages: cannot walk %s\n", argv[arg]);
        return 1;
    }
    std::printf("%llu pages %llu bytes %llu entries\n", static_cast<unsigned long long>(g_pages),
                static_cast<unsigned long long>(g_bytes), static_cast<unsigned long long>(g_entries));
    return 0;
}
