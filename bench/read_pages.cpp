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

namespace {

lm::PageReading g_reading = lm::PageReading::Lines;
std::uint64_t g_pages = 0;
std::uint64_t g_bytes = 0;
std::uint64_t g_entries = 0;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EndsWithNoCase(const char* name, size_t len, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (len < n) return false;
    for (size_t k = 0; k < n; ++k)
        if (LowerAscii(name[len - n + k]) != suffix[k]) return false;
    return true;
}

// The page masks "*.*htm*", "*.asp" and "*.wml", ASCII letters in any case.
bool IsPageName(const char* name) {
    const size_t len = std::strlen(name);
    const char* dot = std::strchr(name, '.');
    if (dot)
        for (const char* p = dot + 1; p + 3 <= name + len; ++p)
            if (LowerAscii(p[0]) == 'h' && LowerAscii(p[1]) == 't' && LowerAscii(p[2]) == 'm') return true;
    return EndsWithNoCase(name, len, ".asp") || EndsWithNoCase(name, len, ".wml");
}

std::uint64_t CountEntries(const std::string& text) {
    std::uint64_t n = 0;
    for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1)) ++n;
    return n;
}

int Visit(const char* path, const struct stat* st, int type, struct FTW* ftw) {
    if (type != FTW_F || !IsPageName(path + ftw->base)) return 0;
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
