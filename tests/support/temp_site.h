#pragma once
// A site folder built in a fresh temporary directory for one test, removed afterwards.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace lm::test {

class TempSite {
public:
    // In TMPDIR (else /tmp); with `in_memory`, in /dev/shm where it can be
    // written, for sites of many files.
    explicit TempSite(bool in_memory = false) {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        if (in_memory && ::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
        std::string pattern = base + "/linkmeter-test-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        m_root = pattern + "/";
    }
    ~TempSite() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TempSite(const TempSite&) = delete;
    TempSite& operator=(const TempSite&) = delete;

    // The folder text of the site: its absolute path with a trailing "/".
    const std::string& Root() const { return m_root; }
    std::string Path(std::string_view relative) const { return m_root + std::string(relative); }

    // Writes a file (creating its folders) with exactly these bytes.
    std::string Write(std::string_view relative, std::string_view bytes) const {
        const std::string path = Path(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
    // A file of `size` bytes.
    std::string WriteSized(std::string_view relative, size_t size) const { return Write(relative, std::string(size, 'x')); }
    std::string MakeDir(std::string_view relative) const {
        const std::string path = Path(relative);
        std::filesystem::create_directories(path);
        return path;
    }
    void Symlink(std::string_view target, std::string_view relative) const {
        std::filesystem::create_symlink(std::string(target), Path(relative));
    }
    // A FIFO that nothing writes to: opening it the ordinary way waits for ever.
    std::string MakeFifo(std::string_view relative) const {
        const std::string path = Path(relative);
        if (::mkfifo(path.c_str(), 0644) != 0) std::abort();
        return path;
    }
    // The file a UNIX socket leaves when bound, with nobody listening.
    std::string MakeSocket(std::string_view relative) const {
        const std::string path = Path(relative);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (fd < 0 || path.size() >= sizeof addr.sun_path) std::abort();
        path.copy(addr.sun_path, path.size());
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) std::abort();
        ::close(fd);
        return path;
    }

private:
    std::string m_root;
};

}  // namespace lm::test
