// read_floor FOLDER
//
// The least any check of a site has to do: walk the folder tree and read every
// page file once, whole, into one buffer used again for every page. The walk
// is nftw and the reads are open/read: no stdio, no std::filesystem, no
// parsing and no lookups, so its time is the same floor on every machine and
// the benchmark compares the real commands with it.

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "page_names.h"

namespace {

std::vector<char> g_buffer(1 << 20);
std::uint64_t g_pages = 0;
std::uint64_t g_bytes = 0;

int Visit(const char* path, const struct stat* st, int type, struct FTW* ftw) {
    if (type != FTW_F || !bench::IsPageName(path + ftw->base)) return 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    // The whole page in one buffer, as a check reads it.
    if (size_t(st->st_size) + 1 > g_buffer.size()) g_buffer.resize(size_t(st->st_size) + 1);
    ssize_t got = 0;
    while ((got = ::read(fd, g_buffer.data(), g_buffer.size())) > 0) g_bytes += std::uint64_t(got);
    ::close(fd);
    ++g_pages;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_floor FOLDER\n");
        return 2;
    }
    if (::nftw(argv[1], Visit, 64, FTW_PHYS) != 0) {
        std::fprintf(stderr, "read_floor: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    std::printf("%llu pages, %llu bytes\n", static_cast<unsigned long long>(g_pages),
                static_cast<unsigned long long>(g_bytes));
    return 0;
}
