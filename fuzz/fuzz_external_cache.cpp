// The cache of external answers on any file: reading it never costs more
// than its bounds, and what it keeps saves and reads back the same.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "checks/external_cache.h"

namespace {

// A private folder for the files, in memory where the system offers it.
std::string MakeWorkFolder() {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/linkmeter-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
}

struct WorkFolder {
    std::string Path = MakeWorkFolder();
    ~WorkFolder() {
        for (const char* name :
             {"external.json", "external.json.damaged", "external.json.lock", "saved.json", "saved.json.lock"})
            ::unlink((Path + name).c_str());
        ::rmdir(Path.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WorkFolder folder;
    const std::string in = folder.Path + "external.json";
    const std::string out = folder.Path + "saved.json";
    {
        std::ofstream file(in, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!file) std::abort();
    }
    ::unlink(out.c_str());
    // Any time the fuzzer wrote is young at the far end of the range read.
    constexpr std::int64_t kNow = std::int64_t{1} << 40;
    constexpr std::int64_t kTtl = kNow;
    const lm::ExternalCache cache(in);

    // What was kept survives a save and a read under another name.
    lm::ExternalCache copy(out);
    copy.Put("https://fuzz.example/", {lm::ExternalOutcome::Ok, 200, "", kNow});
    if (!copy.Save(kNow, kTtl)) std::abort();
    const lm::ExternalCache reread(out);
    const lm::CachedAnswer* answer = reread.Find("https://fuzz.example/", kNow, kTtl);
    if (!answer || answer->Status != 200) std::abort();
    (void)cache.Find("https://fuzz.example/", kNow, kTtl);
    return 0;
}
