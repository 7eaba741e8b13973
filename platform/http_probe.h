#pragma once
// Our small layer over the transfer library: single HTTP requests that ask a
// server whether an address answers, many at once on the calling thread, and
// nothing more. It never follows a redirect, sends no credentials, cookies or
// body, and reads no more of an answer than its head, except the bounded body
// of an HTML page where the caller asks for it. What an answer means is the
// caller's question.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lm {

// An address as it will be requested: user name and password left out, bytes
// a request line cannot carry (blanks, controls, non-ASCII) percent-encoded.
// Error is the transfer library's message when it cannot request the address.
struct HttpAddress {
    std::string Url;
    std::string Host;  // in lower case, for counting requests per host
    std::string Error;
};
HttpAddress ParseHttpAddress(std::string_view url);

// GetPage is a GET that also reads the body of a successful (2xx) HTML
// answer, at most HttpProbeSettings::MaxPageBytes of it; other answers stop
// at their head like any GET.
enum class HttpMethod : std::uint8_t { Head, Get, GetPage };

enum class HttpFailure : std::uint8_t {
    None,     // an answer came (Status is set)
    Timeout,  // no connection or no answer in time
    Broken,   // the connection broke: reset, or closed without an answer
    NoHost,   // the host name did not resolve, or not in time
    Inner,    // the address lies in a private network, and the request asked not to go there
    Other,    // no answer for any other reason (refused, TLS, ...)
};

struct HttpAnswer {
    size_t Token = 0;  // as given to Start
    int Status = 0;
    std::string Location;      // a redirect's target, made absolute; empty when none
    long long RetryAfter = 0;  // seconds the server asked to wait; 0 when it did not say
    HttpFailure Failure = HttpFailure::None;
    std::string Error;  // the transfer library's message when no answer came
    bool FromInner = false;  // the answer came from a loopback, link-local or private-range address
    // No server was reached: the name did not resolve, or no connection was made.
    bool Unreached = false;
    // For GetPage: whether the answer was a successful HTML page, and as much
    // of its body as the bound let in (PageCut when the bound cut it short).
    bool IsPage = false;
    bool PageCut = false;
    std::string Page;
};

// Whether an IP address (IPv4 or IPv6, as text) is loopback, link-local,
// private-range or otherwise not on the public network.
bool IsInnerIp(std::string_view ip);

// The most requests at once the open-file limit leaves room for, after raising
// the soft limit to the hard one: `wanted`, or fewer.
size_t RequestsTheOpenFileLimitAllows(size_t wanted);

struct HttpProbeSettings {
    std::chrono::milliseconds ConnectTimeout{10'000};
    std::string UserAgent;
    // Which addresses count as inner (ip, port); IsInnerIp when empty. Tests
    // put a second local server "inside" this way.
    std::function<bool(const std::string& ip, unsigned port)> IsInner;
    // The most of a page's body a GetPage reads; the rest is never fetched.
    size_t MaxPageBytes = size_t{5} << 20;
};

// Requests under way on the calling thread; their answers are collected by
// Poll. Not for sharing between threads.
class HttpProbes {
public:
    explicit HttpProbes(HttpProbeSettings settings);
    ~HttpProbes();
    HttpProbes(const HttpProbes&) = delete;
    HttpProbes& operator=(const HttpProbes&) = delete;

    // Sends a request to a parsed address (HttpAddress::Url) that must be
    // answered within `timeout`. False, with the message in `error`, when it
    // cannot be sent at all. With `shun_inner`, no connection is opened to an
    // inner address: the answer is the failure Inner.
    bool Start(size_t token, const std::string& url, HttpMethod method, std::chrono::milliseconds timeout,
               std::string& error, bool shun_inner = false);

    // Waits at most `wait` for the requests to move on, and gives those that
    // ended since the last call. A GET ends once its head is in.
    std::vector<HttpAnswer> Poll(std::chrono::milliseconds wait);

    size_t Running() const;

    // Drops every request under way, unanswered.
    void AbortAll();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace lm
