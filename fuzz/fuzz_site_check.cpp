// The whole integrity check, the page sizes and the ё check on a small site
// made from the input: every command must finish on any site, and the
// integrity report always says something.
// Input: pieces separated by two NUL bytes; the first byte of each piece
// picks the file it is written to, the rest is the file's content.

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/scanned_site.h"
#include "checks/check_options.h"
#include "checks/integrity.h"
#include "checks/page_sizes.h"
#include "checks/yo_check.h"
#include "checks/yo_dictionary.h"

namespace {

// Names that link to one another in the seeds: pages in the folder and in a
// subfolder, a resource, and a folder's index page.
constexpr std::array<std::string_view, 8> kNames = {
    "index.htm", "a.htm", "sub/b.html", "sub/index.html", "img/x.gif", "c.asp", "d.wml", "css/s.css",
};

// The site's folder, made once in memory (or in the temporary folder) and emptied for every input.
// It is never freed: its destructor would be registered after the handler
// that removes the folder at exit, and so would run first.
const std::string& SiteFolder() {
    static const std::string& folder = *new std::string([] {
        std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/linkmeter-fuzz-XXXXXX");
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(SiteFolder(), ec);
        });
        return pattern + "/";
    }());
    return folder;
}

void WriteSite(const std::string& root, std::string_view input) {
    std::error_code ec;
    for (const char* sub : {"sub", "img", "css"}) std::filesystem::remove_all(root + sub, ec);
    for (const std::string_view name : kNames) std::filesystem::remove(root + std::string(name), ec);
    while (!input.empty()) {
        const size_t end = input.find(std::string_view("\0\0", 2));
        std::string_view piece = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 2);
        if (piece.empty()) continue;
        const std::string path = root + std::string(kNames[size_t(uint8_t(piece[0])) % kNames.size()]);
        piece.remove_prefix(1);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::ofstream(path, std::ios::binary).write(piece.data(), std::streamsize(piece.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const lm::YoDictionary dictionary = lm::BuildYoDictionary();
    const std::string& root = SiteFolder();
    WriteSite(root, std::string_view(reinterpret_cast<const char*>(data), size));

    lm::ScannedSite site = lm::ScanSite(root, true);

    lm::CheckOptions options;
    options.UnusedAnchors = true;
    options.UnusedFiles = true;
    options.Doubtful = true;
    const lm::Report report = lm::CheckIntegrity(site, options);
    if (report.Lines.empty()) std::abort();

    lm::ScannedSite for_sizes = site;
    lm::CalcPageSizes(for_sizes, options);
    lm::YoCheck(site, options, dictionary);
    return 0;
}
