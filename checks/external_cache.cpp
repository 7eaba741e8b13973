#include "checks/external_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/replace_file.h"

namespace lm {

namespace {

using Json = nlohmann::json;

// Bumped when the shape of an entry changes; a file of another version is set aside.
constexpr int kCacheVersion = 1;
// A cache is no reason to read a huge file: anything larger is not ours. The
// bounds on what is written keep ours well below it, and keep reading it a
// matter of milliseconds and a few MB of memory.
constexpr std::uint64_t kMaxCacheBytes = 4ull << 20;
constexpr size_t kMaxEntries = 10'000;
constexpr size_t kMaxKeptUrl = 2'000;
// The anchors looked up on one page, all together.
constexpr size_t kMaxKeptAnchors = 16'000;
// Entries hold an object in an object: deeper nesting is not a cache, and
// nesting without end would cost memory out of all proportion to the file.
constexpr int kMaxDepth = 3;
// Times after 1 January 2000 and before the year 36,812: anything else is not a time we wrote.
constexpr std::int64_t kEarliest = 946'684'800;
constexpr std::int64_t kLatest = std::int64_t{1} << 40;

constexpr std::pair<ExternalOutcome, const char*> kOutcomeNames[] = {
    {ExternalOutcome::Ok, "ok"},
    {ExternalOutcome::Moved, "moved"},
    {ExternalOutcome::Broken, "broken"},
    {ExternalOutcome::BadRedirect, "bad-redirect"},
};

const char* NameOf(ExternalOutcome outcome) {
    for (const auto& [o, name] : kOutcomeNames)
        if (o == outcome) return name;
    return nullptr;
}

bool OutcomeNamed(const std::string& name, ExternalOutcome& outcome) {
    for (const auto& [o, n] : kOutcomeNames)
        if (name == n) {
            outcome = o;
            return true;
        }
    return false;
}

bool Young(const CachedAnswer& answer, std::int64_t now, std::int64_t ttl_seconds) {
    // An answer from the future (the clock was set back) is not trusted either.
    return answer.CheckedAt <= now && now - answer.CheckedAt < ttl_seconds;
}

// Whether brackets in the text, outside strings, nest deeper than `limit`.
bool NestsDeeper(const std::string& text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// An integer within [low, high] at `key` of `entry`; false when it is missing,
// of another type or out of range.
bool IntegerIn(const Json& entry, const char* key, std::int64_t low, std::int64_t high, std::int64_t& out) {
    const auto it = entry.find(key);
    if (it == entry.end()) return false;
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(high)) return false;
        out = static_cast<std::int64_t>(v);
    } else if (it->is_number_integer()) {
        out = it->get<std::int64_t>();
    } else {
        return false;
    }
    return out >= low && out <= high;
}

// The entry as kept, or false when it does not hold what an entry must.
bool ReadEntry(const Json& entry, CachedAnswer& answer) {
    if (!entry.is_object()) return false;
    const auto outcome = entry.find("outcome");
    if (outcome == entry.end() || !outcome->is_string() || !OutcomeNamed(outcome->get<std::string>(), answer.Outcome))
        return false;
    std::int64_t status = 0;
    if (!IntegerIn(entry, "status", 100, 599, status) ||
        !IntegerIn(entry, "checked_at", kEarliest, kLatest, answer.CheckedAt))
        return false;
    answer.Status = static_cast<int>(status);
    if (const auto moved = entry.find("final_url"); moved != entry.end()) {
        if (!moved->is_string()) return false;
        answer.MovedTo = moved->get<std::string>();
    }
    if (const auto page = entry.find("page"); page != entry.end()) {
        if (*page != "html" && *page != "other") return false;
        answer.PageRead = true;
        answer.Html = *page == "html";
        for (const auto& [key, list] :
             {std::pair{"anchors", &answer.Declared}, std::pair{"no_anchors", &answer.Lacking}}) {
            const auto it = entry.find(key);
            if (it == entry.end()) continue;
            if (!it->is_string()) return false;
            *list = it->get<std::string>();
        }
    }
    return true;
}

// False when the text is not a cache file of this version. Entries that do
// not hold what an entry must (a number out of range, a wrong type) are dropped.
bool ReadAnswers(const std::string& text, std::unordered_map<std::string, CachedAnswer>& answers) {
    if (NestsDeeper(text, kMaxDepth)) return false;
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    const auto version = doc.find("version");
    const auto entries = doc.find("entries");
    if (version == doc.end() || *version != kCacheVersion || entries == doc.end() || !entries->is_object())
        return false;
    for (const auto& [url, entry] : entries->items()) {
        CachedAnswer answer;
        if (ReadEntry(entry, answer)) answers.emplace(url, std::move(answer));
    }
    return true;
}

bool IsSymlink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Reads the cache file into `answers`: false when there is none, or it is
// not one (and then it is set aside as damaged).
bool ReadCacheFile(const std::string& path, std::unordered_map<std::string, CachedAnswer>& answers) {
    std::string text;
    int error = 0;
    if (!ReadFileBytes(path, text, &error, kMaxCacheBytes)) {
        if (error == EFBIG) std::rename(path.c_str(), (path + ".damaged").c_str());
        return false;
    }
    try {
        if (ReadAnswers(text, answers)) return true;
    } catch (const std::exception&) {
        // A value of the wrong type: the file is not ours either.
    }
    answers.clear();
    std::rename(path.c_str(), (path + ".damaged").c_str());
    return false;
}

// Runs that end at once take turns at the file: each reads what the others
// wrote and adds its own. A lock that is not had within a second is done
// without; the write is whole either way, only an answer may be lost.
class CacheLock {
public:
    explicit CacheLock(const std::string& path)
        : m_fd(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (m_fd < 0) return;
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~CacheLock() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

private:
    int m_fd;
};

}  // namespace

std::string DefaultExternalCachePath() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // The base directory rules ignore a relative path.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/linkmeter/external.json";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.cache/linkmeter/external.json";
    return {};
}

ExternalCache::ExternalCache(std::string path) : m_path(std::move(path)) {
    // A link in the cache's place is none of ours: neither read nor written through.
    if (IsSymlink(m_path)) {
        m_path.clear();
        return;
    }
    ReadCacheFile(m_path, m_answers);
}

const CachedAnswer* ExternalCache::Find(const std::string& url, std::int64_t now, std::int64_t ttl_seconds) const {
    const auto it = m_answers.find(url);
    return it != m_answers.end() && Young(it->second, now, ttl_seconds) ? &it->second : nullptr;
}

void ExternalCache::Put(const std::string& url, CachedAnswer answer) {
    m_answers[url] = std::move(answer);
    m_changed = true;
}

bool ExternalCache::Save(std::int64_t now, std::int64_t ttl_seconds) const {
    if (!m_changed) return true;
    if (m_path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(m_path), ec);
    const CacheLock lock(m_path);
    if (IsSymlink(m_path)) return false;
    // What other runs wrote since this one read, where it is the newer answer.
    std::unordered_map<std::string, CachedAnswer> merged;
    ReadCacheFile(m_path, merged);
    for (const auto& [url, answer] : m_answers) {
        auto& kept = merged[url];
        if (answer.CheckedAt >= kept.CheckedAt) kept = answer;
    }
    // The newest answers, as many as the bounds allow.
    std::vector<const std::pair<const std::string, CachedAnswer>*> young;
    for (const auto& item : merged)
        if (Young(item.second, now, ttl_seconds) && item.first.size() <= kMaxKeptUrl &&
            item.second.MovedTo.size() <= kMaxKeptUrl &&
            item.second.Declared.size() + item.second.Lacking.size() <= kMaxKeptAnchors)
            young.push_back(&item);
    std::sort(young.begin(), young.end(), [](const auto* a, const auto* b) {
        return a->second.CheckedAt != b->second.CheckedAt ? a->second.CheckedAt > b->second.CheckedAt
                                                          : a->first < b->first;
    });
    if (young.size() > kMaxEntries) young.resize(kMaxEntries);
    Json entries = Json::object();
    size_t bytes = 0;
    for (const auto* item : young) {
        const auto& [url, answer] = *item;
        // A generous guess at the entry's size, so the file stays well within what is read back.
        bytes += url.size() + answer.MovedTo.size() + answer.Declared.size() + answer.Lacking.size() + 128;
        if (bytes > kMaxCacheBytes / 2) break;
        Json entry = {{"outcome", NameOf(answer.Outcome)}, {"status", answer.Status}, {"checked_at", answer.CheckedAt}};
        if (!answer.MovedTo.empty()) entry["final_url"] = answer.MovedTo;
        if (answer.PageRead) {
            entry["page"] = answer.Html ? "html" : "other";
            if (!answer.Declared.empty()) entry["anchors"] = answer.Declared;
            if (!answer.Lacking.empty()) entry["no_anchors"] = answer.Lacking;
        }
        entries[url] = std::move(entry);
    }
    const Json doc = {{"version", kCacheVersion}, {"entries", std::move(entries)}};
    try {
        // Keys are requested addresses, percent-encoded to ASCII; replacing is only a safety net.
        ReplaceFileContent(m_path, doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n", FileTask::SaveCache);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace lm
