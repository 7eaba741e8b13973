#pragma once
// The answers of earlier runs about external addresses, kept in a small JSON
// file so that a run soon after another sends no request for what it already
// knows. The file is a convenience: a damaged one is set aside, one that
// cannot be written is given up, and neither stops a check.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "checks/external_outcome.h"

namespace lm {

// What a server said about an address, as kept. For an answer with a status,
// MovedTo is where a permanent redirect on the way led (empty when none), so
// the outcome can be judged again under other accepted statuses; for a
// redirect that is not http or https, it is that redirect's target.
struct CachedAnswer {
    ExternalOutcome Outcome = ExternalOutcome::Ok;  // Ok, Moved, Broken or BadRedirect
    int Status = 0;
    std::string MovedTo;
    std::int64_t CheckedAt = 0;  // seconds since the epoch
    // Set when a GET read the page for the anchors its addresses name:
    // whether it was an HTML page, and of the anchors looked up, those it
    // declares and those it lacks, one a line.
    bool PageRead = false;
    bool Html = false;
    std::string Declared{};
    std::string Lacking{};
};

// external.json in linkmeter's folder of the user's cache ($XDG_CACHE_HOME,
// else ~/.cache); empty when neither is known.
std::string DefaultExternalCachePath();

class ExternalCache {
public:
    // Reads the file at `path` if there is one. A file that is not a cache
    // (damaged, cut short, from elsewhere) is renamed to "<path>.damaged",
    // replacing an older one, and the cache starts empty.
    explicit ExternalCache(std::string path);

    // The answer about `url` no older than `ttl_seconds` at `now`, or null.
    const CachedAnswer* Find(const std::string& url, std::int64_t now, std::int64_t ttl_seconds) const;

    void Put(const std::string& url, CachedAnswer answer);

    // Writes the answers still young at `now` over the file, whole or not at
    // all, creating its folder, when Put added any. False when it cannot be written.
    bool Save(std::int64_t now, std::int64_t ttl_seconds) const;

private:
    std::string m_path;
    bool m_changed = false;
    std::unordered_map<std::string, CachedAnswer> m_answers;
};

}  // namespace lm
