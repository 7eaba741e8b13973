#include "checks/external_links.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <regex>
#include <unordered_map>

#include "analysis/link_resolve.h"
#include "checks/external_anchors.h"
#include "checks/external_cache.h"
#include "checks/report_texts.h"
#include "platform/http_probe.h"
#include "platform/text.h"

namespace lm {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kMaxRedirects = 10;
constexpr std::chrono::seconds kLongestRetryAfter{60};
constexpr milliseconds kFirstBackoff{500};
// The loop wakes at least this often, so progress and a stop are never late.
constexpr milliseconds kLongestWait{50};
// No network is concluded when this many distinct hosts (or all, when fewer)
// could not be reached and no server answered at all.
constexpr size_t kHostsToConcludeOffline = 8;

bool Accepted(const ExternalLinkOptions& options, int status) {
    return std::any_of(options.Accept.begin(), options.Accept.end(),
                       [status](const auto& range) { return status >= range.first && status <= range.second; });
}

// The outcome of a status under this run's accepted statuses; `moved_to` is
// where a permanent redirect on the way led.
ExternalResult JudgeStatus(const ExternalLinkOptions& options, int status, const std::string& moved_to) {
    ExternalResult r;
    r.Status = status;
    if (!Accepted(options, status)) {
        r.Outcome = ExternalOutcome::Broken;
    } else if (moved_to.empty()) {
        r.Outcome = ExternalOutcome::Ok;
    } else {
        r.Outcome = ExternalOutcome::Moved;
        r.FinalUrl = moved_to;
    }
    return r;
}

// Statuses HTTP does not define, such as 999 of servers that turn robots
// away: a failure, and asking again would not change it.
bool KnownStatus(int status) { return status >= 100 && status <= 599; }

// A HEAD answer that a GET may contradict: servers and their caches often
// answer HEAD wrongly (405, 501, an error page) while GET serves the page.
bool HeadMayMislead(int status) { return status >= 400 && status != 429; }

ExternalResult FromCache(const ExternalLinkOptions& options, const CachedAnswer& answer) {
    if (answer.Outcome != ExternalOutcome::BadRedirect) return JudgeStatus(options, answer.Status, answer.MovedTo);
    ExternalResult r;
    r.Outcome = ExternalOutcome::BadRedirect;
    r.Status = answer.Status;
    r.FinalUrl = answer.MovedTo;
    return r;
}

// Whether `name` is one of the lines of `lines`.
bool AmongLines(std::string_view lines, std::string_view name) {
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        if (lines.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        lines.remove_prefix(end + 1);
    }
    return false;
}

// Whether a page's anchors matter for the outcome: only a page that was reached.
bool Reached(ExternalOutcome outcome) { return outcome == ExternalOutcome::Ok || outcome == ExternalOutcome::Moved; }

// The result of a cached answer for an address whose page must declare
// `fragments`; nothing when the cache cannot tell, and the page must be read.
std::optional<ExternalResult> FromCacheWithAnchors(const ExternalLinkOptions& options, const CachedAnswer& answer,
                                                   const std::vector<std::string>& fragments) {
    ExternalResult r = FromCache(options, answer);
    if (fragments.empty() || !Reached(r.Outcome)) return r;
    if (!answer.PageRead) return std::nullopt;
    if (!answer.Html) return r;
    for (const std::string& f : fragments) {
        if (AmongLines(answer.Lacking, f)) r.MissingFragments.push_back(f);
        else if (!AmongLines(answer.Declared, f)) return std::nullopt;
    }
    return r;
}

ExternalResult Failure(ExternalOutcome outcome, std::string error) {
    ExternalResult r;
    r.Outcome = outcome;
    r.Error = std::move(error);
    return r;
}

// The server's answer on the state of the address, worth keeping for a day.
// Timeouts, lost connections, overload (5xx, 408, 429) pass and are asked again.
bool Lasting(int status) { return status < 500 && status != 408 && status != 429; }

// One address on its way through retries and redirects.
struct Job {
    size_t Index = 0;
    std::string Url;  // the address of the current step
    std::string CacheKey;
    std::vector<std::string> Fragments;  // to look up on the page, when it is HTML
    size_t Host = 0;
    HttpMethod Method = HttpMethod::Head;
    int Redirects = 0;
    int RetriesUsed = 0;
    bool WaitedForBusy = false;
    bool TriedGet = false;           // GET was asked after HEAD misled or gave no answer
    bool TimeoutRetried = false;     // a timeout is asked again once at most
    bool RetryQueued = false;        // that second request is queued, not yet sent
    std::string TimeoutError;        // the transfer library's message at the first timeout
    bool ShunInner = false;          // set once the page's own address answered from the public network
    bool NewRequest = true;          // false for the next step of a redirect
    std::string MovedTo;             // set once a permanent redirect was met
    Clock::time_point RequestStart;  // the timeout of a request covers its redirects
    Clock::time_point NotBefore;
    std::uint16_t Heads = 0;  // requests sent, by method
    std::uint16_t Gets = 0;
};

class Checker {
public:
    Checker(const std::vector<std::string>& urls, const ExternalLinkOptions& options, const ExternalProgress& progress)
        : m_urls(urls), m_options(options), m_progress(progress), m_results(urls.size()),
          m_probes(HttpProbeSettings{options.ConnectTimeout, "linkmeter/" LINKMETER_VERSION, options.IsInnerAddress,
                                     options.MaxPageBytes}),
          m_max_total(RequestsTheOpenFileLimitAllows(std::max<size_t>(1, options.MaxConcurrency))) {}

    std::vector<ExternalResult> Run() {
        const Clock::time_point deadline = Clock::now() + m_options.Deadline;
        m_deadline = deadline;
        const std::int64_t now_s = WallSeconds();
        std::optional<ExternalCache> cache;
        const std::string cache_path = m_options.CacheFile.empty() ? DefaultExternalCachePath() : m_options.CacheFile;
        if (m_options.UseCache && !cache_path.empty()) cache.emplace(cache_path);
        const std::int64_t ttl = m_options.CacheTtl.count();

        std::vector<std::regex> excluded;
        for (const std::string& pattern : m_options.ExcludeUrls) {
            // The caller leaves excluded addresses out already; these are a safety net, and a
            // pattern that is no regular expression finds nothing.
            try {
                excluded.emplace_back(pattern, std::regex::ECMAScript);
            } catch (const std::regex_error&) {
            }
        }

        m_jobs.reserve(m_urls.size());
        for (size_t i = 0; i < m_urls.size(); ++i) {
            if (std::any_of(excluded.begin(), excluded.end(),
                            [&](const std::regex& re) { return std::regex_search(m_urls[i], re); })) {
                ++m_done;
                continue;
            }
            HttpAddress address = ParseHttpAddress(m_urls[i]);
            if (!address.Error.empty()) {
                Finish(i, Failure(ExternalOutcome::NoConnection, std::move(address.Error)));
                continue;
            }
            std::vector<std::string> fragments;
            if (i < m_options.Fragments.size()) {
                fragments = m_options.Fragments[i];
                std::sort(fragments.begin(), fragments.end());
                fragments.erase(std::unique(fragments.begin(), fragments.end()), fragments.end());
            }
            if (cache) {
                if (const CachedAnswer* known = cache->Find(address.Url, now_s, ttl)) {
                    if (std::optional<ExternalResult> r = FromCacheWithAnchors(m_options, *known, fragments)) {
                        Finish(i, std::move(*r));
                        continue;
                    }
                }
            }
            Job job;
            job.Index = i;
            // One GET reads the page for all the anchors its entries name.
            if (!fragments.empty()) job.Method = HttpMethod::GetPage;
            job.Fragments = std::move(fragments);
            job.Host = HostId(address.Host);
            job.CacheKey = address.Url;
            job.Url = std::move(address.Url);
            m_jobs.push_back(std::move(job));
            m_ready.push_back(m_jobs.size() - 1);
        }

        m_hosts_asked = m_host_ids.size();
        bool stopped = !Report(true);
        while (!stopped && !Offline() && m_done < m_results.size() && Clock::now() < deadline) {
            const Clock::time_point now = Clock::now();
            WakeDelayed(now);
            StartReady(now);
            milliseconds wait = kLongestWait;
            if (!m_delayed.empty()) {
                const auto first = std::min_element(m_delayed.begin(), m_delayed.end(), [&](size_t a, size_t b) {
                    return m_jobs[a].NotBefore < m_jobs[b].NotBefore;
                });
                wait = std::min(wait, std::chrono::ceil<milliseconds>(m_jobs[*first].NotBefore - now));
            }
            wait = std::clamp(std::min(wait, std::chrono::ceil<milliseconds>(deadline - now)), milliseconds(0),
                              kLongestWait);
            for (HttpAnswer& answer : m_probes.Poll(wait)) Handle(answer, cache);
            stopped = !Report(false);
        }
        // What is still under way, waiting or queued stays Unchecked.
        m_probes.AbortAll();
        const bool offline = Offline();
        for (const Job& job : m_jobs) {
            // Without a network, no address the network was asked about was checked.
            if (offline) m_results[job.Index] = Failure(ExternalOutcome::Unchecked, m_unreached_reason);
            m_results[job.Index].NoNetwork = offline;
            m_results[job.Index].Heads = job.Heads;
            m_results[job.Index].Gets = job.Gets;
        }
        if (cache) cache->Save(WallSeconds(), ttl);
        if (!stopped && m_done == m_results.size()) Report(true);
        return std::move(m_results);
    }

private:
    static std::int64_t WallSeconds() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // Whether no server answered while the first distinct hosts all failed to be reached.
    bool Offline() const {
        return !m_reached && m_unreached_hosts > 0 &&
               m_unreached_hosts >= std::min(kHostsToConcludeOffline, m_hosts_asked);
    }

    void NoteReach(const HttpAnswer& answer, size_t host) {
        if (!answer.Unreached) {
            m_reached = true;
            return;
        }
        if (m_unreached[host]) return;
        m_unreached[host] = true;
        ++m_unreached_hosts;
        if (m_unreached_reason.empty()) m_unreached_reason = answer.Error;
    }

    size_t HostId(const std::string& host) {
        const auto [it, added] = m_host_ids.emplace(host, m_host_ids.size());
        if (added) {
            m_in_flight.push_back(0);
            m_no_host.emplace_back();
            m_timeouts.push_back(0);
            m_settling.push_back(false);
            m_unreached.push_back(false);
        }
        return it->second;
    }

    // Calls progress when it is due (or `now_anyway`); false when it asks to stop.
    bool Report(bool now_anyway) {
        if (!m_progress) return true;
        const Clock::time_point now = Clock::now();
        if (!now_anyway && now - m_last_report < kLongestWait) return true;
        m_last_report = now;
        return m_progress(m_done, m_results.size());
    }

    void Finish(size_t index, ExternalResult result) {
        m_results[index] = std::move(result);
        ++m_done;
    }

    void WakeDelayed(Clock::time_point now) {
        auto waiting = std::stable_partition(m_delayed.begin(), m_delayed.end(),
                                             [&](size_t j) { return m_jobs[j].NotBefore > now; });
        m_ready.insert(m_ready.end(), waiting, m_delayed.end());
        m_delayed.erase(waiting, m_delayed.end());
    }

    // Starts queued requests in their order as far as the limits allow;
    // those whose host is busy keep their place.
    void StartReady(Clock::time_point now) {
        const size_t max_total = m_max_total;
        const size_t max_host = std::max<size_t>(1, m_options.MaxPerHost);
        auto keep = m_ready.begin();
        auto it = m_ready.begin();
        for (; it != m_ready.end() && m_probes.Running() < max_total; ++it) {
            Job& job = m_jobs[*it];
            if (m_in_flight[job.Host] >= max_host) {
                *keep++ = *it;
                continue;
            }
            if (!m_no_host[job.Host].empty()) {
                // The name did not resolve a moment ago: no need to ask the resolver again.
                Finish(job.Index, Failure(ExternalOutcome::NoConnection, m_no_host[job.Host]));
                continue;
            }
            if (HostSilent(job.Host)) {
                // A second request queued after a timeout ends as that timeout.
                if (job.RetryQueued) Finish(job.Index, Failure(ExternalOutcome::Timeout, job.TimeoutError));
                else Finish(job.Index, Failure(ExternalOutcome::Unchecked, std::string(kSilentHost)));
                continue;
            }
            if (m_settling[job.Host]) {
                // The host timed out while other requests to it were under way: nothing
                // more is sent to it until they answer or time out too, so a host that
                // hangs on all of them is given up before its second request goes out.
                if (m_in_flight[job.Host] > 0) {
                    *keep++ = *it;
                    continue;
                }
                m_settling[job.Host] = false;
            }
            if (job.NewRequest) job.RequestStart = now;
            job.NewRequest = false;
            const milliseconds left =
                std::chrono::ceil<milliseconds>(job.RequestStart + m_options.RequestTimeout - now);
            std::string error;
            if (left <= milliseconds(0)) {
                // The redirects used up the request's time; worded as the transfer library words it.
                Finish(job.Index, Failure(ExternalOutcome::Timeout, "Timeout was reached"));
            } else if (m_probes.Start(*it, job.Url, job.Method, left, error, job.ShunInner)) {
                ++m_in_flight[job.Host];
                job.RetryQueued = false;
                ++(job.Method == HttpMethod::Head ? job.Heads : job.Gets);
            } else {
                Finish(job.Index, Failure(ExternalOutcome::NoConnection, std::move(error)));
            }
        }
        m_ready.erase(keep, it);
    }

    void Retry(size_t j, milliseconds delay) {
        Job& job = m_jobs[j];
        job.NotBefore = Clock::now() + delay;
        job.NewRequest = true;
        m_delayed.push_back(j);
    }

    // A host that timed out twice is given up for the run: its other
    // addresses would only spend the deadline on the same silence.
    bool HostSilent(size_t host) const { return m_timeouts[host] >= 2; }

    // Whether what is left of the deadline holds another whole request.
    bool RoomForAnother() const { return m_deadline - Clock::now() >= m_options.RequestTimeout; }

    void AskWithGet(size_t j) {
        Job& job = m_jobs[j];
        job.Method = HttpMethod::Get;
        job.TriedGet = true;
        job.NewRequest = true;
        // Before new addresses, so that what is known of a host is settled first.
        m_ready.push_front(j);
    }

    bool RetryWithBackoff(size_t j) {
        Job& job = m_jobs[j];
        if (job.RetriesUsed >= m_options.Retries) return false;
        Retry(j, kFirstBackoff * (1 << job.RetriesUsed));
        ++job.RetriesUsed;
        return true;
    }

    void Handle(const HttpAnswer& answer, std::optional<ExternalCache>& cache) {
        const size_t j = answer.Token;
        Job& job = m_jobs[j];
        --m_in_flight[job.Host];
        NoteReach(answer, job.Host);
        switch (answer.Failure) {
        case HttpFailure::None: break;
        case HttpFailure::Timeout:
            ++m_timeouts[job.Host];
            if (!HostSilent(job.Host) && !job.TimeoutRetried && RoomForAnother()) {
                // Once, and with GET when HEAD was asked: some servers never answer HEAD.
                job.TimeoutRetried = true;
                job.RetryQueued = true;
                job.TimeoutError = answer.Error;
                m_settling[job.Host] = true;
                if (job.Method == HttpMethod::Head) {
                    AskWithGet(j);
                } else {
                    job.NewRequest = true;
                    m_ready.push_front(j);
                }
                return;
            }
            Finish(job.Index, Failure(ExternalOutcome::Timeout, answer.Error));
            return;
        case HttpFailure::Inner: {
            ExternalResult r;
            r.Outcome = ExternalOutcome::InnerRedirect;
            r.FinalUrl = job.Url;
            Finish(job.Index, std::move(r));
            return;
        }
        case HttpFailure::Broken:
            if (!RetryWithBackoff(j)) Finish(job.Index, Failure(ExternalOutcome::NoConnection, answer.Error));
            return;
        case HttpFailure::NoHost:
            m_no_host[job.Host] = answer.Error;
            Finish(job.Index, Failure(ExternalOutcome::NoConnection, answer.Error));
            return;
        case HttpFailure::Other: Finish(job.Index, Failure(ExternalOutcome::NoConnection, answer.Error)); return;
        }

        const int status = answer.Status;
        // The page named this address: it is asked as written, wherever it
        // is. Only where it sends the checker next is watched.
        if (job.Redirects == 0) job.ShunInner = !answer.FromInner;
        if (!KnownStatus(status)) {
            Finish(job.Index, JudgeStatus(m_options, status, job.MovedTo));
            return;
        }
        if (status >= 300 && status < 400 && !answer.Location.empty()) {
            FollowRedirect(j, status, answer.Location, cache);
            return;
        }
        if (job.Method == HttpMethod::Head && HeadMayMislead(status)) {
            // GET judges: its transfer stops at the head, so a body costs nothing.
            AskWithGet(j);
            return;
        }
        if (status == 429 && !job.WaitedForBusy && answer.RetryAfter <= kLongestRetryAfter.count()) {
            job.WaitedForBusy = true;
            Retry(j, std::max<milliseconds>(std::chrono::seconds(answer.RetryAfter), kFirstBackoff));
            return;
        }
        if (status >= 500 && RetryWithBackoff(j)) return;
        ExternalResult result = JudgeStatus(m_options, status, job.MovedTo);
        CachedAnswer kept{result.Outcome, status, job.MovedTo, WallSeconds()};
        if (job.Method == HttpMethod::GetPage && Reached(result.Outcome)) LookUpFragments(job, answer, result, kept);
        if (cache && Lasting(status)) cache->Put(job.CacheKey, std::move(kept));
        Finish(job.Index, std::move(result));
    }

    // The fragments of the job that its page lacks, into the result and what the cache keeps.
    static void LookUpFragments(const Job& job, const HttpAnswer& answer, ExternalResult& result, CachedAnswer& kept) {
        kept.PageRead = true;
        kept.Html = answer.IsPage;
        if (!answer.IsPage) return;
        const PageAnchors anchors(answer.Page);
        for (const std::string& f : job.Fragments) {
            const bool declared = anchors.Declares(f);
            std::string& list = declared ? kept.Declared : kept.Lacking;
            if (!list.empty()) list += '\n';
            list += f;
            if (!declared) result.MissingFragments.push_back(f);
        }
    }

    void FollowRedirect(size_t j, int status, const std::string& location, std::optional<ExternalCache>& cache) {
        Job& job = m_jobs[j];
        if (!IsExternalHttpUrl(location)) {
            // ftp:, file:, mailto: ...: reported, never followed.
            ExternalResult r;
            r.Outcome = ExternalOutcome::BadRedirect;
            r.Status = status;
            r.FinalUrl = location;
            if (cache) cache->Put(job.CacheKey, {ExternalOutcome::BadRedirect, status, location, WallSeconds()});
            Finish(job.Index, std::move(r));
            return;
        }
        if (++job.Redirects > kMaxRedirects) {
            Finish(job.Index, Failure(ExternalOutcome::NoConnection,
                                      "Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed"));
            return;
        }
        HttpAddress next = ParseHttpAddress(location);
        if (!next.Error.empty()) {
            Finish(job.Index, Failure(ExternalOutcome::NoConnection, std::move(next.Error)));
            return;
        }
        job.Url = std::move(next.Url);
        job.Host = HostId(next.Host);
        if (status == 301 || status == 308 || !job.MovedTo.empty()) job.MovedTo = job.Url;
        m_ready.push_front(j);
    }

    const std::vector<std::string>& m_urls;
    const ExternalLinkOptions& m_options;
    const ExternalProgress& m_progress;
    std::vector<ExternalResult> m_results;
    Clock::time_point m_deadline;
    size_t m_done = 0;
    Clock::time_point m_last_report;
    HttpProbes m_probes;
    size_t m_max_total;
    std::vector<Job> m_jobs;
    std::deque<size_t> m_ready;     // jobs to start, in order
    std::vector<size_t> m_delayed;  // jobs waiting for a retry
    std::unordered_map<std::string, size_t> m_host_ids;
    std::vector<size_t> m_in_flight;     // requests under way per host id
    std::vector<std::string> m_no_host;  // per host id: why its name did not resolve, once it did not
    std::vector<int> m_timeouts;         // per host id: requests that timed out
    std::vector<bool> m_settling;        // per host id: held after a timeout until its requests under way end
    std::vector<bool> m_unreached;       // per host id: a request found no server
    size_t m_hosts_asked = 0;            // distinct hosts of the addresses asked (redirects aside)
    size_t m_unreached_hosts = 0;
    bool m_reached = false;          // some server answered
    std::string m_unreached_reason;  // the transfer library's message at the first host not reached
};

}  // namespace

bool IsExternalHttpUrl(std::string_view entry) { return IsHttpAddress(entry); }

std::string ExternalRequestUrl(std::string_view entry) {
    std::string_view e = TrimView(entry);
    e = e.substr(0, e.find('#'));
    return std::string(e);
}

std::vector<ExternalResult> CheckExternalUrls(const std::vector<std::string>& urls, const ExternalLinkOptions& options,
                                              const ExternalProgress& progress) {
    return Checker(urls, options, progress).Run();
}

}  // namespace lm
