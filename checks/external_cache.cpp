#include "checks/external_cache.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/file_bytes.h"
#include "platform/replace_file.h"

namespace lm {

namespace {

using Json = nlohmann::json;

// Bumped when the shape of an entry changes; a file of another version is set aside.
constexpr int kCacheVersion = 1;
// A cache is no reason to read a huge file: anything larger is not ours.
constexpr std::uint64_t kMaxCacheBytes = 256ull << 20;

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

// False when the text is not a cache file of this version.
bool ReadAnswers(const std::string& text, std::unordered_map<std::string, CachedAnswer>& answers) {
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    const auto version = doc.find("version");
    const auto entries = doc.find("entries");
    if (version == doc.end() || *version != kCacheVersion || entries == doc.end() || !entries->is_object())
        return false;
    for (const auto& [url, entry] : entries->items()) {
        if (!entry.is_object()) return false;
        CachedAnswer answer;
        const auto outcome = entry.find("outcome");
        if (outcome == entry.end() || !outcome->is_string() ||
            !OutcomeNamed(outcome->get<std::string>(), answer.Outcome))
            return false;
        answer.Status = entry.value("status", 0);
        answer.MovedTo = entry.value("final_url", std::string());
        answer.CheckedAt = entry.value("checked_at", std::int64_t{0});
        answers.emplace(url, std::move(answer));
    }
    return true;
}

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
    std::string text;
    int error = 0;
    if (!ReadFileBytes(m_path, text, &error, kMaxCacheBytes)) {
        if (error == EFBIG) std::rename(m_path.c_str(), (m_path + ".damaged").c_str());
        return;
    }
    try {
        if (ReadAnswers(text, m_answers)) return;
    } catch (const std::exception&) {
        // A value of the wrong type: the file is not ours either.
    }
    m_answers.clear();
    std::rename(m_path.c_str(), (m_path + ".damaged").c_str());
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
    Json entries = Json::object();
    for (const auto& [url, answer] : m_answers) {
        if (!Young(answer, now, ttl_seconds)) continue;
        Json entry = {{"outcome", NameOf(answer.Outcome)}, {"status", answer.Status}, {"checked_at", answer.CheckedAt}};
        if (!answer.MovedTo.empty()) entry["final_url"] = answer.MovedTo;
        entries[url] = std::move(entry);
    }
    const Json doc = {{"version", kCacheVersion}, {"entries", std::move(entries)}};
    try {
        std::error_code ec;
        std::filesystem::create_directories(FolderOf(m_path), ec);
        // Keys are requested addresses, percent-encoded to ASCII; replacing is only a safety net.
        ReplaceFileContent(m_path, doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n", FileTask::SaveCache);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace lm
