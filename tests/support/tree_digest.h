#pragma once
// A digest of a whole folder tree, to show that a run changed nothing in it:
// every entry's name, type, mode, size, modification and status-change times,
// and the content of regular files and symbolic links. Access times are left
// out: reading a file may update them. FIFOs, sockets and devices are never
// opened, and symbolic links never followed.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lm::test {

using TreeDigest = std::map<std::string, std::string>;  // relative path -> its description

namespace detail {

inline std::string ContentHash(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "unreadable";
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < got; ++i) hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    }
    ::close(fd);
    return std::to_string(hash);
}

inline void DigestInto(const std::string& root, const std::string& relative, TreeDigest& digest) {
    const std::string path = root + relative;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        digest[relative] = "vanished";
        return;
    }
    std::string d = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                    std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
    if (S_ISREG(st.st_mode)) {
        d += " " + ContentHash(path);
    } else if (S_ISLNK(st.st_mode)) {
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        target.resize(n > 0 ? size_t(n) : 0);
        d += " -> " + target;
    }
    digest[relative] = d;
    if (!S_ISDIR(st.st_mode)) return;
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* ent = ::readdir(dir)) {
            const std::string name = ent->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : names) DigestInto(root, relative + "/" + name, digest);
}

}  // namespace detail

// The digest of the tree under `root` (a folder path, with or without a trailing "/").
inline TreeDigest DigestTree(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    TreeDigest digest;
    detail::DigestInto(root, "", digest);
    return digest;
}

// The paths whose entries differ between two digests, at most `limit` of them.
inline std::vector<std::string> DigestDifferences(const TreeDigest& before, const TreeDigest& after, size_t limit = 10) {
    std::vector<std::string> paths;
    auto note = [&](const std::string& path) {
        if (paths.size() < limit) paths.push_back(path);
    };
    for (const auto& [path, d] : before) {
        const auto it = after.find(path);
        if (it == after.end()) note("-" + path);
        else if (it->second != d) note("~" + path);
    }
    for (const auto& [path, d] : after)
        if (!before.count(path)) note("+" + path);
    return paths;
}

}  // namespace lm::test
