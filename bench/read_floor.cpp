// read_floor FOLDER
//
// The least any check of a site has to do: walk the folder tree and read every
// page file once. No parsing, no case mapping beyond ASCII, no lookups, so its
// time is the floor the benchmark compares the real commands with.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The page masks "*.*htm*", "*.asp" and "*.wml" on an ASCII-lowered name; the
// few non-ASCII names of a site do not change what a floor costs.
bool IsPageName(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    const size_t dot = name.find('.');
    if (dot != std::string::npos && name.find("htm", dot + 1) != std::string::npos) return true;
    return name.ends_with(".asp") || name.ends_with(".wml");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_floor FOLDER\n");
        return 2;
    }
    std::error_code ec;
    fs::recursive_directory_iterator it(argv[1], fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        std::fprintf(stderr, "read_floor: cannot read %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    std::vector<char> buffer(64 * 1024);
    std::uint64_t pages = 0;
    std::uint64_t bytes = 0;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec) || !IsPageName(it->path().filename().string())) continue;
        std::FILE* file = std::fopen(it->path().c_str(), "rb");
        if (!file) continue;
        size_t got = 0;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) bytes += got;
        std::fclose(file);
        ++pages;
    }
    std::printf("%llu pages, %llu bytes\n", static_cast<unsigned long long>(pages), static_cast<unsigned long long>(bytes));
    return 0;
}
