// The INI reader on any file, and the settings it yields: saved to a new file
// or back into the same one, and loaded again, they must come back the same.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "settings/settings.h"

namespace {

// A private folder for the two files, in memory where the system offers it.
std::string MakeWorkFolder() {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/linkmeter-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
}

struct WorkFolder {
    std::string Path = MakeWorkFolder();
    ~WorkFolder() {
        ::unlink((Path + "in.ini").c_str());
        ::unlink((Path + "out.ini").c_str());
        ::rmdir(Path.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static WorkFolder folder;
    const std::string in = folder.Path + "in.ini";
    const std::string out = folder.Path + "out.ini";
    {
        std::ofstream file(in, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!file) std::abort();
    }
    lm::TSettings loaded(in);
    loaded.Load();

    lm::TSettings saved = loaded;
    saved.IniFileName = out;
    saved.Save();
    lm::TSettings reloaded(out);
    reloaded.Load();
    if (lm::SettingsFieldLines(reloaded) != lm::SettingsFieldLines(loaded)) std::abort();

    // Saved into the very file it came from, among the lines of the user's
    // that the save keeps, the settings must read back the same too.
    lm::TSettings kept = loaded;
    kept.Save();
    lm::TSettings rereloaded(in);
    rereloaded.Load();
    if (lm::SettingsFieldLines(rereloaded) != lm::SettingsFieldLines(loaded)) std::abort();
    return 0;
}
