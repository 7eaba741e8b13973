// External links against the local test server: what each kind of answer
// becomes, the limits on requests at once, the cache, the deadline and a stop.
// Nothing here reaches beyond 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "checks/external_cache.h"
#include "checks/external_links.h"
#include "checks/report_texts.h"
#include "platform/http_probe.h"
#include "support/http_test_server.h"
#include "support/temp_site.h"

namespace lm {
namespace {

using namespace std::chrono_literals;
using test::HttpTestServer;
using test::TempSite;
using Clock = std::chrono::steady_clock;

// Short timeouts keep the suite quick; the cache is always the test's own.
ExternalLinkOptions TestOptions(const TempSite& folder) {
    ExternalLinkOptions options;
    options.ConnectTimeout = 1s;
    options.RequestTimeout = 600ms;
    options.Deadline = 20s;
    options.CacheFile = folder.Path("cache/external.json");
    return options;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class ExternalLinks : public ::testing::Test {
protected:
    // A proxy from the environment would carry the requests off this machine.
    static void SetUpTestSuite() {
        ::setenv("no_proxy", "*", 1);
        ::setenv("NO_PROXY", "*", 1);
    }
};

const char* Name(ExternalOutcome outcome) {
    switch (outcome) {
    case ExternalOutcome::Ok: return "Ok";
    case ExternalOutcome::Moved: return "Moved";
    case ExternalOutcome::Broken: return "Broken";
    case ExternalOutcome::Timeout: return "Timeout";
    case ExternalOutcome::NoConnection: return "NoConnection";
    case ExternalOutcome::BadRedirect: return "BadRedirect";
    case ExternalOutcome::InnerRedirect: return "InnerRedirect";
    case ExternalOutcome::Unchecked: return "Unchecked";
    }
    return "?";
}

TEST_F(ExternalLinks, EachKindOfAnswerHasItsOutcome) {
    HttpTestServer server;
    TempSite folder;
    const std::string base = server.Url("");
    struct Row {
        std::string url;
        ExternalOutcome outcome;
        int status;
        std::string final_url;
        std::string endpoint;  // the server's count of requests to it must be `requests`
        size_t requests;
    };
    const Row rows[] = {
        {base + "/ok", ExternalOutcome::Ok, 200, "", "/ok", 1},
        // An error status to HEAD is asked again with GET, which judges.
        {base + "/missing", ExternalOutcome::Broken, 404, "", "/missing", 2},
        {base + "/head-missing", ExternalOutcome::Ok, 200, "", "/head-missing", 2},
        {base + "/no-head", ExternalOutcome::Ok, 200, "", "/no-head", 2},
        {base + "/forbidden-head", ExternalOutcome::Ok, 200, "", "/forbidden-head", 2},
        {base + "/chain", ExternalOutcome::Moved, 200, base + "/chain/3", "/chain/3", 1},
        {base + "/temporary", ExternalOutcome::Ok, 200, "", "/temporary", 1},
        {base + "/loop", ExternalOutcome::NoConnection, 0, "", "/loop", 11},
        {base + "/busy?a", ExternalOutcome::Ok, 200, "", "/busy", 2},
        {base + "/busy-long", ExternalOutcome::Broken, 429, "", "/busy-long", 1},
        {base + "/flaky?a", ExternalOutcome::Ok, 200, "", "/flaky", 2},
        {base + "/down", ExternalOutcome::Broken, 503, "", "/down", 4},
        // Timeouts on hosts of their own, since a host that times out twice is given up.
        {server.Url("/slow?ms=10000", "slow.localhost"), ExternalOutcome::Timeout, 0, "", "/slow", 2},
        {server.Url("/head-hang", "hang.localhost"), ExternalOutcome::Ok, 200, "", "/head-hang", 2},
        {base + "/status/999", ExternalOutcome::Broken, 999, "", "/status/999", 1},
        // A host of its own: a reset on a connection kept from another request
        // is retried at once by the transfer library, which would blur the count.
        {server.Url("/reset", "reset.localhost"), ExternalOutcome::NoConnection, 0, "", "/reset", 3},
        {base + "/endless", ExternalOutcome::Ok, 200, "", "/endless", 2},
        {base + "/huge", ExternalOutcome::Ok, 200, "", "/huge", 2},
        {base + "/ftp", ExternalOutcome::BadRedirect, 302, "ftp://127.0.0.1/file", "/ftp", 1},
        {"http://user:secret@127.0.0.1:" + std::to_string(server.Port()) + "/auth", ExternalOutcome::Ok, 200, "",
         "/auth", 1},
        {base + "/excluded", ExternalOutcome::Unchecked, 0, "", "/excluded", 0},
        // A scheme in capitals, a blank and Cyrillic letters as a page may write them.
        {"HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/status/200?q=ё ж", ExternalOutcome::Ok, 200, "",
         "/status/200", 1},
        {"http://[oops/", ExternalOutcome::NoConnection, 0, "", "", 0},
    };
    std::vector<std::string> urls;
    for (const Row& row : rows) urls.push_back(row.url);
    ExternalLinkOptions options = TestOptions(folder);
    options.ExcludeUrls = {"/excluded$", "(unclosed"};
    size_t last_done = 0, last_total = 0;
    const auto results = CheckExternalUrls(urls, options, [&](size_t done, size_t total) {
        last_done = done;
        last_total = total;
        return true;
    });

    ASSERT_EQ(results.size(), std::size(rows));
    for (size_t i = 0; i < results.size(); ++i) {
        const Row& row = rows[i];
        const ExternalResult& r = results[i];
        SCOPED_TRACE(row.url);
        EXPECT_STREQ(Name(r.Outcome), Name(row.outcome));
        EXPECT_EQ(r.Status, row.status);
        EXPECT_EQ(r.FinalUrl, row.final_url);
        EXPECT_EQ(r.Error.empty(),
                  row.outcome != ExternalOutcome::NoConnection && row.outcome != ExternalOutcome::Timeout)
            << r.Error;
        if (!row.endpoint.empty()) {
            EXPECT_EQ(server.Requests(row.endpoint), row.requests);
        }
    }
    EXPECT_EQ(results[7].Error, "Maximum (10) redirects followed");
    // GET stops at the head: of a 2 GB body, no more than what socket buffers hold went out.
    EXPECT_LT(server.BodyBytes("/huge"), size_t{64} << 20);
    // What was asked, by method: HEAD, then GET when HEAD misled.
    EXPECT_EQ(results[0].Heads + results[0].Gets * 10, 1);
    EXPECT_EQ(results[2].Heads + results[2].Gets * 10, 11);
    EXPECT_EQ(last_done, urls.size());
    EXPECT_EQ(last_total, urls.size());
}

TEST_F(ExternalLinks, AcceptedStatusesDecideSuccess) {
    HttpTestServer server;
    TempSite folder;
    ExternalLinkOptions options = TestOptions(folder);
    options.UseCache = false;
    options.Accept = {{200, 299}, {403, 403}};
    const auto results = CheckExternalUrls({server.Url("/status/403"), server.Url("/status/404")}, options);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Outcome, ExternalOutcome::Ok);
    EXPECT_EQ(results[1].Outcome, ExternalOutcome::Broken);
    EXPECT_EQ(results[1].Status, 404);
}

TEST_F(ExternalLinks, RequestsAtOnceStayWithinTheLimits) {
    struct Row {
        const char* name;
        size_t hosts, max_total, max_per_host;
    };
    for (const Row row : {Row{"one host", 1, 32, 3}, Row{"six hosts", 6, 5, 4}}) {
        SCOPED_TRACE(row.name);
        HttpTestServer server(50ms);
        TempSite folder;
        std::vector<std::string> urls;
        for (size_t h = 0; h < row.hosts; ++h)
            for (int n = 0; n < 12; ++n)
                urls.push_back(server.Url("/ok?n=" + std::to_string(n), "h" + std::to_string(h) + ".localhost"));
        ExternalLinkOptions options = TestOptions(folder);
        options.UseCache = false;
        options.MaxConcurrency = row.max_total;
        options.MaxPerHost = row.max_per_host;
        const auto results = CheckExternalUrls(urls, options);
        for (const ExternalResult& r : results) EXPECT_EQ(r.Outcome, ExternalOutcome::Ok) << r.Error;
        EXPECT_EQ(server.Requests("/ok"), urls.size());
        EXPECT_LE(server.MaxInFlightPerHost(), row.max_per_host);
        EXPECT_LE(server.MaxInFlightTotal(), row.max_total);
        // Within the limits, requests do run side by side.
        EXPECT_GE(server.MaxInFlightTotal(), 2u);
    }
}

TEST_F(ExternalLinks, SecondRunAnswersFromTheCache) {
    HttpTestServer server;
    TempSite folder;
    const std::vector<std::string> urls = {server.Url("/ok"), server.Url("/chain"), server.Url("/missing"),
                                           server.Url("/ftp"), server.Url("/reset", "reset.localhost")};
    ExternalLinkOptions options = TestOptions(folder);
    options.Retries = 0;
    const auto first = CheckExternalUrls(urls, options);
    const size_t requests = server.TotalRequests();
    const size_t resets = server.Requests("/reset");
    ASSERT_TRUE(std::filesystem::exists(options.CacheFile));

    const auto second = CheckExternalUrls(urls, options);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        EXPECT_EQ(second[i].Outcome, first[i].Outcome);
        EXPECT_EQ(second[i].Status, first[i].Status);
        EXPECT_EQ(second[i].FinalUrl, first[i].FinalUrl);
    }
    // A lost connection is no answer about the address: it is asked again.
    EXPECT_EQ(server.TotalRequests() - requests, server.Requests("/reset") - resets);
    EXPECT_EQ(server.Requests("/reset"), 2 * resets);

    // Without the cache, everything is asked again and no file is written.
    ExternalLinkOptions no_cache = options;
    no_cache.UseCache = false;
    no_cache.CacheFile = folder.Path("other/external.json");
    const size_t before = server.Requests("/ok");
    CheckExternalUrls(urls, no_cache);
    EXPECT_EQ(server.Requests("/ok"), before + 1);
    EXPECT_FALSE(std::filesystem::exists(no_cache.CacheFile));
}

TEST_F(ExternalLinks, CachedAnswersLiveTheirTimeAndAreJudgedAgain) {
    HttpTestServer server;
    const std::string url = server.Url("/ok");
    struct Row {
        const char* name;
        std::chrono::seconds ttl;
        std::vector<std::pair<int, int>> accept;
        ExternalOutcome outcome;
        int status;
        size_t requests;
    };
    // The cache says 404 a hundred seconds ago; the server now says 200.
    const Row rows[] = {
        {"young", 1000s, {{200, 299}}, ExternalOutcome::Broken, 404, 0},
        {"expired", 50s, {{200, 299}}, ExternalOutcome::Ok, 200, 1},
        {"accepted now", 1000s, {{200, 499}}, ExternalOutcome::Ok, 404, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempSite folder;
        ExternalLinkOptions options = TestOptions(folder);
        options.CacheTtl = row.ttl;
        options.Accept = row.accept;
        folder.Write("cache/external.json", R"({"version": 1, "entries": {")" + url +
                                                R"(": {"outcome": "broken", "status": 404, "checked_at": )" +
                                                std::to_string(NowSeconds() - 100) + "}}}");
        const size_t before = server.Requests("/ok");
        const auto results = CheckExternalUrls({url}, options);
        EXPECT_STREQ(Name(results.at(0).Outcome), Name(row.outcome));
        EXPECT_EQ(results[0].Status, row.status);
        EXPECT_EQ(server.Requests("/ok") - before, row.requests);
    }
}

TEST_F(ExternalLinks, ABadCacheFileNeverStopsTheRun) {
    HttpTestServer server;
    TempSite folder;
    const ExternalLinkOptions options = TestOptions(folder);
    const std::string damaged = "{\"version\": 1, \"entries\": [";
    folder.Write("cache/external.json", damaged);
    auto results = CheckExternalUrls({server.Url("/ok")}, options);
    EXPECT_EQ(results.at(0).Outcome, ExternalOutcome::Ok);
    EXPECT_EQ(ReadText(options.CacheFile + ".damaged"), damaged);
    EXPECT_NE(ReadText(options.CacheFile).find("/ok"), std::string::npos);

    // A cache that cannot be written (its folder would be a file) costs only the cache.
    ExternalLinkOptions unwritable = options;
    folder.Write("file", "");
    unwritable.CacheFile = folder.Path("file/external.json");
    results = CheckExternalUrls({server.Url("/missing")}, unwritable);
    EXPECT_EQ(results.at(0).Outcome, ExternalOutcome::Broken);
}

TEST_F(ExternalLinks, HostileCacheFilesCostNeitherMemoryNorTrust) {
    HttpTestServer server;
    const std::string known = server.Url("/ok/known");
    const std::string odd = server.Url("/ok/odd");
    const std::string now = std::to_string(NowSeconds());
    const auto entry = [&](const std::string& url, const std::string& status, const std::string& at) {
        return "\"" + url + "\": {\"outcome\": \"ok\", \"status\": " + status + ", \"checked_at\": " + at + "}";
    };
    const auto file = [&](const std::string& odd_entry) {
        return "{\"version\": 1, \"entries\": {" + entry(known, "200", now) + ", " + odd_entry + "}}";
    };
    struct Row {
        const char* name;
        std::string text;
        bool damaged;      // set aside, and every address asked
        size_t odd_asked;  // requests for the odd entry's address
    };
    const Row rows[] = {
        {"numbers out of range are dropped", file(entry(odd, "200", "1e300")), false, 1},
        {"a status out of range", file(entry(odd, "99999999999999999999", now)), false, 1},
        {"a time before any we wrote", file(entry(odd, "200", "-9223372036854775808")), false, 1},
        {"a time far ahead", file(entry(odd, "200", "18446744073709551615")), false, 1},
        {"a fraction", file(entry(odd, "200.5", now)), false, 1},
        {"a sound entry", file(entry(odd, "200", now)), false, 0},
        {"nesting without end", std::string(100'000, '[') + std::string(100'000, ']'), true, 1},
        {"larger than a cache grows", file(entry(odd, "200", now)) + std::string(5 << 20, ' '), true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempSite folder;
        ExternalLinkOptions options = TestOptions(folder);
        folder.Write("cache/external.json", row.text);
        const size_t known_before = server.Requests("/ok/known"), odd_before = server.Requests("/ok/odd");
        const auto results = CheckExternalUrls({known, odd}, options);
        EXPECT_EQ(results.at(0).Outcome, ExternalOutcome::Ok);
        EXPECT_EQ(results.at(1).Outcome, ExternalOutcome::Ok);
        EXPECT_EQ(server.Requests("/ok/known") - known_before, row.damaged ? 1u : 0u);
        EXPECT_EQ(server.Requests("/ok/odd") - odd_before, row.odd_asked);
        EXPECT_EQ(std::filesystem::exists(options.CacheFile + ".damaged"), row.damaged);
    }
}

TEST_F(ExternalLinks, CacheRunsAtOnceKeepEachOthersAnswersAndFollowNoLink) {
    TempSite folder;
    const std::string path = folder.Path("cache/external.json");
    const std::int64_t now = NowSeconds();
    // Both read before either writes, as two runs started together do.
    ExternalCache first(path), second(path);
    first.Put("https://a.example/", {ExternalOutcome::Ok, 200, "", now});
    second.Put("https://b.example/", {ExternalOutcome::Broken, 404, "", now});
    ASSERT_TRUE(first.Save(now, 3600));
    ASSERT_TRUE(second.Save(now, 3600));
    const ExternalCache after(path);
    EXPECT_NE(after.Find("https://a.example/", now, 3600), nullptr);
    EXPECT_NE(after.Find("https://b.example/", now, 3600), nullptr);

    // A dangling link in the cache's place: its target is never created.
    const std::string linked = folder.Path("linked/external.json");
    std::filesystem::create_directories(folder.Path("linked"));
    std::filesystem::create_symlink(folder.Path("elsewhere.json"), linked);
    ExternalCache through_link(linked);
    through_link.Put("https://a.example/", {ExternalOutcome::Ok, 200, "", now});
    EXPECT_FALSE(through_link.Save(now, 3600));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("elsewhere.json")));
}

TEST_F(ExternalLinks, TheDeadlineAndAStopLeaveTheRestUnchecked) {
    struct Row {
        const char* name;
        std::chrono::milliseconds deadline;
        int stop_at_call;  // progress asks to stop at this call; 0 never
    };
    for (const Row row : {Row{"deadline", 300ms, 0}, Row{"stop", 20s, 3}}) {
        SCOPED_TRACE(row.name);
        HttpTestServer server;
        TempSite folder;
        ExternalLinkOptions options = TestOptions(folder);
        options.RequestTimeout = 20s;
        options.Deadline = row.deadline;
        std::vector<std::string> urls;
        for (int n = 0; n < 8; ++n) urls.push_back(server.Url("/slow?ms=20000&n=" + std::to_string(n)));
        urls.push_back(server.Url("/busy-long"));
        int calls = 0;
        const auto start = Clock::now();
        const auto results =
            CheckExternalUrls(urls, options, [&](size_t, size_t) { return ++calls != row.stop_at_call; });
        EXPECT_LT(Clock::now() - start, 3s);
        ASSERT_EQ(results.size(), urls.size());
        for (size_t i = 0; i + 1 < urls.size(); ++i) EXPECT_EQ(results[i].Outcome, ExternalOutcome::Unchecked);
        // Never cached: the next run asks again.
        EXPECT_EQ(ReadText(options.CacheFile).find("/slow"), std::string::npos);
    }
}

TEST_F(ExternalLinks, TimeoutsAreAskedAgainOnceAndSilentHostsGivenUp) {
    struct Row {
        const char* name;
        std::chrono::milliseconds deadline;
        size_t at_once;           // requests at once, in all
        size_t per_host;          // and to one host
        int first_gets;           // GET asked for the first address after its HEAD timed out
        size_t timed_out;         // the first addresses of the host reported as timed out
        const char* why_unasked;  // what the addresses left over say
    };
    // With a deadline of 1 s, the first timeout (at 0.6 s) leaves no room for another 0.6 s request.
    // With two requests at once, the host's second address is sent once the answering one is
    // in, a moment after the first: the first timeout's GET waits for it, and its timeout
    // gives the host up before that GET is sent.
    for (const Row row :
         {Row{"room for a second try", 20s, 32, 1, 1, 1, kSilentHost.data()}, Row{"no room left", 1s, 32, 1, 0, 1, ""},
          Row{"the host's requests hang one after another", 20s, 2, 2, 0, 2, kSilentHost.data()}}) {
        SCOPED_TRACE(row.name);
        HttpTestServer server;
        TempSite folder;
        ExternalLinkOptions options = TestOptions(folder);
        options.Deadline = row.deadline;
        options.MaxConcurrency = row.at_once;
        options.MaxPerHost = row.per_host;
        std::vector<std::string> urls{server.Url("/ok")};
        for (int n = 0; n < 6; ++n)
            urls.push_back(server.Url("/slow?ms=30000&n=" + std::to_string(n), "silent.localhost"));
        const auto results = CheckExternalUrls(urls, options);
        ASSERT_EQ(results.size(), urls.size());
        EXPECT_EQ(results[0].Outcome, ExternalOutcome::Ok);
        EXPECT_EQ(results[1].Heads, 1);
        EXPECT_EQ(results[1].Gets, row.first_gets);
        for (size_t i = 1; i <= row.timed_out; ++i) EXPECT_EQ(results[i].Outcome, ExternalOutcome::Timeout) << i;
        // The host timed out twice: nothing more is asked of it.
        EXPECT_LE(server.Requests("/slow"), 2u);
        for (size_t i = std::max<size_t>(2, row.timed_out + 1); i < urls.size(); ++i) {
            EXPECT_EQ(results[i].Outcome, ExternalOutcome::Unchecked) << i;
            EXPECT_EQ(results[i].Error, row.why_unasked) << i;
        }
    }
}

TEST_F(ExternalLinks, RedirectsIntoAnInnerNetworkAreNotFollowed) {
    // The second server stands for the inner network: the first one's port is "public".
    HttpTestServer outside;
    HttpTestServer inside;
    TempSite folder;
    ExternalLinkOptions options = TestOptions(folder);
    options.UseCache = false;
    const unsigned inner_port = inside.Port();
    options.IsInnerAddress = [inner_port](const std::string&, unsigned port) { return port == inner_port; };
    const std::string inner_ok = inside.Url("/ok");
    struct Row {
        std::string url;
        ExternalOutcome outcome;
        std::string final_url;
    };
    const Row rows[] = {
        {outside.Url("/to?u=" + inner_ok), ExternalOutcome::InnerRedirect, inner_ok},
        // Through a name that resolves inside, and over a connection already open to it.
        {outside.Url("/to?u=" + inside.Url("/ok", "inner.localhost")), ExternalOutcome::InnerRedirect,
         inside.Url("/ok", "inner.localhost")},
        // What a page names is asked as written, and an inner site may send on inside.
        {inside.Url("/ok/named"), ExternalOutcome::Ok, ""},
        {inside.Url("/to?u=" + inside.Url("/ok/within")), ExternalOutcome::Ok, ""},
        {outside.Url("/to?u=" + outside.Url("/ok")), ExternalOutcome::Ok, ""},
    };
    std::vector<std::string> urls;
    for (const Row& row : rows) urls.push_back(row.url);
    const auto results = CheckExternalUrls(urls, options);
    ASSERT_EQ(results.size(), std::size(rows));
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(rows[i].url);
        EXPECT_STREQ(Name(results[i].Outcome), Name(rows[i].outcome));
        EXPECT_EQ(results[i].FinalUrl, rows[i].final_url);
    }
    EXPECT_EQ(inside.Requests("/ok"), 0u);
    EXPECT_EQ(inside.Requests("/ok/named"), 1u);
    EXPECT_EQ(inside.Requests("/ok/within"), 1u);
}

// What RequestsTheOpenFileLimitAllows(3000) gives under the limits (soft,
// hard), or 1 when the soft limit was not raised to the hard one: as the exit
// status of a child, since a hard limit once lowered cannot be raised again.
[[noreturn]] void ExitWithAllowedRequests(rlim_t soft, rlim_t hard) {
    rlimit limit{soft, hard};
    setrlimit(RLIMIT_NOFILE, &limit);
    const size_t allowed = RequestsTheOpenFileLimitAllows(3000);
    getrlimit(RLIMIT_NOFILE, &limit);
    std::exit(limit.rlim_cur == hard ? static_cast<int>(allowed) : 1);
}

// An address with fragments is asked once, with GET, however many it has;
// a successful HTML answer is read for its ids and <a name>s as far as the
// bound, and a fragment it lacks is named. Other answers are judged as ever.
TEST_F(ExternalLinks, FragmentsAreLookedUpOnThePageWithOneGet) {
    HttpTestServer server;
    TempSite folder;
    struct Row {
        std::string path;
        std::vector<std::string> fragments;
        std::vector<std::string> missing;  // sorted
        ExternalOutcome outcome;
    };
    const Row rows[] = {
        // As written, with its escapes decoded, a range of lines, an <a name>.
        {"/page", {"present", "legacy", "caf%C3%A9", "10-12", "legacy"}, {}, ExternalOutcome::Ok},
        // What a script writes or a comment holds declares nothing.
        {"/page/2",
         {"gone", "in-script", "present", "in-comment"},
         {"gone", "in-comment", "in-script"},
         ExternalOutcome::Ok},
        {"/text", {"present", "gone"}, {}, ExternalOutcome::Ok},
        {"/page-big", {"early", "late"}, {"late"}, ExternalOutcome::Ok},
        {"/missing", {"x"}, {}, ExternalOutcome::Broken},
        {"/ok", {}, {}, ExternalOutcome::Ok},
    };
    std::vector<std::string> urls;
    ExternalLinkOptions options = TestOptions(folder);
    options.UseCache = false;
    // Megabytes of a page take their time on a loaded machine; a retry would blur the count.
    options.RequestTimeout = 15s;
    for (const Row& row : rows) {
        urls.push_back(server.Url(row.path));
        options.Fragments.push_back(row.fragments);
    }
    const auto results = CheckExternalUrls(urls, options);
    ASSERT_EQ(results.size(), std::size(rows));
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(rows[i].path);
        EXPECT_STREQ(Name(results[i].Outcome), Name(rows[i].outcome));
        EXPECT_EQ(results[i].MissingFragments, rows[i].missing);
        EXPECT_EQ(server.Requests(rows[i].path), 1u);
        // One GET for the fragments, or HEAD alone without any.
        EXPECT_EQ(results[i].Heads + results[i].Gets * 10, rows[i].fragments.empty() ? 1 : 10);
    }
    // A page's body is read no further than its bound (5 MB) and what socket buffers hold; 64 MB were on offer.
    EXPECT_LT(server.BodyBytes("/page-big"), size_t{24} << 20);
    // A body that is no HTML is not read at all.
    EXPECT_LT(server.BodyBytes("/text"), test::kPageBody.size() + 1);
}

// What a page was found to declare is kept with its answer: a second run
// asks nothing, unless it needs a fragment the first did not look up, or a
// page the first asked with HEAD alone.
TEST_F(ExternalLinks, AnchorsLookedUpAreCachedWithTheAnswer) {
    HttpTestServer server;
    TempSite folder;
    const std::vector<std::string> urls = {server.Url("/page"), server.Url("/text"), server.Url("/page/3")};
    ExternalLinkOptions options = TestOptions(folder);
    const auto run = [&](std::vector<std::vector<std::string>> fragments) {
        options.Fragments = std::move(fragments);
        std::vector<std::vector<std::string>> missing;
        for (const ExternalResult& r : CheckExternalUrls(urls, options)) {
            EXPECT_EQ(r.Outcome, ExternalOutcome::Ok) << r.Error;
            missing.push_back(r.MissingFragments);
        }
        return missing;
    };
    using Missing = std::vector<std::vector<std::string>>;
    EXPECT_EQ(run({{"present", "gone"}, {"x"}, {}}), (Missing{{"gone"}, {}, {}}));
    EXPECT_EQ(server.TotalRequests(), 3u);
    EXPECT_EQ(run({{"gone", "present"}, {"y"}, {}}), (Missing{{"gone"}, {}, {}}));
    EXPECT_EQ(server.TotalRequests(), 3u);
    // A fragment not looked up before, and a page answered to HEAD alone, are asked again.
    EXPECT_EQ(run({{"legacy"}, {}, {"present"}}), (Missing{{}, {}, {}}));
    EXPECT_EQ(server.Requests("/page"), 2u);
    EXPECT_EQ(server.Requests("/page/3"), 2u);
    EXPECT_EQ(server.TotalRequests(), 5u);
    // Without fragments the cached answer serves as before.
    EXPECT_EQ(run({}), (Missing{{}, {}, {}}));
    EXPECT_EQ(server.TotalRequests(), 5u);
}

TEST(ExternalLinksOpenFiles, RequestsAtOnceFitTheOpenFileLimit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithAllowedRequests(200, 200), ::testing::ExitedWithCode(68), "");
    EXPECT_EXIT(ExitWithAllowedRequests(100, 200), ::testing::ExitedWithCode(68), "");
    EXPECT_EQ(RequestsTheOpenFileLimitAllows(5), 5u);
}

}  // namespace
}  // namespace lm

// Where no server can be reached at all, the phase ends at once with every
// address unchecked for want of a network, the reason kept once.
TEST(ExternalLinksOffline, NoServerReachedMeansNoNetwork) {
    lm::ExternalLinkOptions options;
    options.UseCache = false;
    // Port 1 of the loopback refuses every connection.
    const std::vector<std::string> urls{"http://127.0.0.1:1/a", "http://127.0.0.1:1/b", "http://127.0.0.1:1/c"};
    const std::vector<lm::ExternalResult> results = lm::CheckExternalUrls(urls, options);
    ASSERT_EQ(results.size(), urls.size());
    for (const lm::ExternalResult& r : results) {
        EXPECT_EQ(r.Outcome, lm::ExternalOutcome::Unchecked);
        EXPECT_TRUE(r.NoNetwork);
        EXPECT_FALSE(r.Error.empty());
    }
}
