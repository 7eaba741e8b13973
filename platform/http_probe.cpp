/*
 * Runs many HTTP and HTTPS requests at once on one curl multi handle, reading only the head of
 * each answer or, for a GetPage, an HTML body up to a bound. Start builds an easy handle whose
 * callbacks and private pointer all lead to one heap Transfer, owned by State's map under that
 * handle. Poll drives the handles, turns each finished one into an HttpAnswer carrying the
 * caller's token, and removes it. The socket and pre-request callbacks refuse inner addresses when
 * a request asks so. Callers construct HttpProbes, call Start, then Poll until Running is 0; the
 * destructor drops whatever is left unreported.
 */
#include "platform/http_probe.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/ca_certificates.h"
#include "platform/text.h"

namespace lm {

namespace {

void InitTransfersOnce() {
    static std::once_flag once;
    // If curl_global_init fails, the exception leaves the flag unset, so a later caller tries
    // again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init failed");
    });
}

// Pages write addresses the way browsers take them, with blanks and
// non-ASCII letters as they are; a request line needs them percent-encoded.
std::string EncodeUnsafeBytes(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes 0 to 32 (controls and space) and 127 to 255 are escaped; "%" is kept, so escapes
        // already present stay as written. Example: "a b" becomes "a%20b", and "é" (bytes C3 A9)
        // becomes "%C3%A9".
        if (c <= 32 || c >= 127) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Frees the URL handle on every return from ParseHttpAddress.
struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
};

std::string GetPart(CURLU* h, CURLUPart part) {
    char* text = nullptr;
    // A missing part and a failed call both give an empty string.
    if (curl_url_get(h, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

// Any code not listed here is reported as Other.
HttpFailure FailureOf(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::Timeout;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE: return HttpFailure::Broken;
    case CURLE_COULDNT_RESOLVE_HOST: return HttpFailure::NoHost;
    default: return HttpFailure::Other;
    }
}

// A request's own state, reachable from its callbacks.
struct Transfer {
    CURL* Easy = nullptr;
    // The caller's value, handed back unchanged in the HttpAnswer.
    size_t Token = 0;
    // Set by the first write callback, so Poll can tell the deliberate stop at the body from a
    // real write failure.
    bool BodyStarted = false;
    bool WantsPage = false;  // a GetPage
    bool IsPage = false;     // its answer is a successful HTML page, being read
    bool PageCut = false;
    size_t MaxPageBytes = 0;
    std::string Page;
    bool ShunInner = false;
    // Set when a callback refused an inner address, so Poll reports Inner instead of curl's
    // connection error.
    bool Shunned = false;
    // Points at the settings' function inside State, which outlives every Transfer.
    const std::function<bool(const std::string&, unsigned)>* IsInner = nullptr;
    // curl keeps this buffer's address; the Transfer sits on the heap behind a unique_ptr, so
    // moving it into the map does not move it.
    char ErrorText[CURL_ERROR_SIZE] = {};
};

bool Inner(const Transfer& t, const std::string& ip, unsigned port) {
    // The settings' test is used when one is set; otherwise IsInnerIp decides.
    return *t.IsInner ? (*t.IsInner)(ip, port) : IsInnerIp(ip);
}

// Refuses to connect to an inner address when the request asked so: checked
// on the resolved address itself, so no name can smuggle one in.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* t = static_cast<Transfer*>(user);
    if (t->ShunInner) {
        char text[INET6_ADDRSTRLEN] = {};
        unsigned port = 0;
        if (address->family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
            inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (address->family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
            inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
            port = ntohs(in6->sin6_port);
        }
        // An address family other than IPv4 or IPv6 leaves the text empty and is refused as well;
        // CURL_SOCKET_BAD makes curl fail this connection attempt.
        if (!text[0] || Inner(*t, text, port)) {
            t->Shunned = true;
            return CURL_SOCKET_BAD;
        }
    }
    // This replaces curl's own socket creation; SOCK_CLOEXEC keeps the socket from being inherited
    // by programs started later.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// The same watch over a connection kept from an earlier request, which opens no socket.
int BeforeRequest(void* user, char* ip, char*, int port, int) {
    auto* t = static_cast<Transfer*>(user);
    // curl gives the connected address here as text, before every request.
    if (t->ShunInner && Inner(*t, ip, static_cast<unsigned>(port))) {
        t->Shunned = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

// Whether a Content-Type names an HTML page (a browser looks up its anchors).
bool HtmlType(const char* type) {
    if (!type) return false;
    std::string_view t = TrimView(type);
    // Parameters after ";" are dropped and case is ignored: " Text/HTML; charset=utf-8" matches.
    t = TrimView(t.substr(0, t.find(';')));
    return EqualsIgnoringAsciiCase(t, "text/html") || EqualsIgnoringAsciiCase(t, "application/xhtml+xml");
}

// The head is all a check needs: the first byte of a body ends the transfer.
// A GetPage reads on through a successful HTML answer, up to its bound.
size_t StopAtBody(char* data, size_t, size_t nmemb, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (nmemb == 0) return 0;
    // Decided once, at the first body bytes, when the status and Content-Type are already known.
    if (t->WantsPage && !t->BodyStarted) {
        long status = 0;
        const char* type = nullptr;
        curl_easy_getinfo(t->Easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(t->Easy, CURLINFO_CONTENT_TYPE, &type);
        t->IsPage = status >= 200 && status < 300 && HtmlType(type);
    }
    t->BodyStarted = true;
    // Taking fewer bytes than offered makes curl end with CURLE_WRITE_ERROR, which Poll treats as
    // an answer once a status is in.
    if (!t->IsPage) return 0;
    // Page never grows past MaxPageBytes, so this cannot underflow. Example: bound 100, Page 90, a
    // chunk of 30: 10 bytes are kept, PageCut is set, and the transfer stops.
    const size_t room = t->MaxPageBytes - t->Page.size();
    if (nmemb > room) {
        t->Page.append(data, room);
        t->PageCut = true;
        return 0;
    }
    t->Page.append(data, nmemb);
    return nmemb;
}

}  // namespace

bool IsInnerIp(std::string_view ip) {
    const std::string text(ip);
    unsigned char b[16] = {};
    if (inet_pton(AF_INET, text.c_str(), b) == 1) {
        // The IPv4 ranges are 0/8, 10/8, 127/8, 169.254/16, 172.16/12 (second byte 16 to 31),
        // 192.168/16, 100.64/10 (second byte 64 to 127), and everything from 224 up.
        return b[0] == 0 || b[0] == 10 || b[0] == 127 || (b[0] == 169 && b[1] == 254) ||
               (b[0] == 172 && (b[1] & 0xF0) == 16) || (b[0] == 192 && b[1] == 168) ||
               (b[0] == 100 && (b[1] & 0xC0) == 64) || b[0] >= 224;
    }
    if (inet_pton(AF_INET6, text.c_str(), b) != 1) return true;  // not an address we can place: not trusted
    static constexpr unsigned char kZero[16] = {};
    if (std::equal(b, b + 15, kZero) && (b[15] == 0 || b[15] == 1)) return true;  // :: and ::1
    bool mapped = std::equal(b, b + 10, kZero) && b[10] == 0xFF && b[11] == 0xFF;
    if (mapped) {
        char v4[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, b + 12, v4, sizeof v4);
        return IsInnerIp(v4);
    }
    return (b[0] & 0xFE) == 0xFC ||                    // unique local fc00::/7
           (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) ||  // link-local fe80::/10
           b[0] == 0xFF;                               // multicast
}

// Raises the soft descriptor limit to the hard one when allowed, then grants half of what remains
// after 64 are kept back, but never fewer than 1. Example: limit 1024 gives (1024 - 64) / 2 = 480,
// so 1000 wanted becomes 480. An unlimited or unreadable limit returns `wanted` unchanged.
size_t RequestsTheOpenFileLimitAllows(size_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY) return wanted;
    // A request may hold a socket and a resolver's pipe; the program keeps some for itself.
    constexpr rlim_t kKept = 64;
    const rlim_t room = limit.rlim_cur > kKept ? (limit.rlim_cur - kKept) / 2 : 1;
    return std::max<size_t>(1, std::min<size_t>(wanted, static_cast<size_t>(room)));
}

HttpAddress ParseHttpAddress(std::string_view url) {
    InitTransfersOnce();
    HttpAddress address;
    UrlHandle u;
    // The text is trimmed and escaped first, so curl's strict parser accepts the blanks and
    // non-ASCII letters that pages contain.
    const std::string encoded = EncodeUnsafeBytes(TrimView(url));
    const CURLUcode rc = curl_url_set(u.h, CURLUPART_URL, encoded.c_str(), 0);
    if (rc != CURLUE_OK) {
        address.Error = curl_url_strerror(rc);
        return address;
    }
    const std::string scheme = GetPart(u.h, CURLUPART_SCHEME);
    // Other schemes fail with curl's unsupported-protocol text, and Url stays empty.
    if (scheme != "http" && scheme != "https") {
        address.Error = curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL);
        return address;
    }
    // Credentials written into a page are never sent anywhere.
    curl_url_set(u.h, CURLUPART_USER, nullptr, 0);
    curl_url_set(u.h, CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(u.h, CURLUPART_OPTIONS, nullptr, 0);
    // The fragment is dropped too, so Url is exactly what would be requested.
    curl_url_set(u.h, CURLUPART_FRAGMENT, nullptr, 0);
    address.Url = GetPart(u.h, CURLUPART_URL);
    // The host is lowercased, so host comparisons do not depend on how the page wrote it.
    address.Host = AsciiLower(GetPart(u.h, CURLUPART_HOST));
    if (address.Url.empty()) address.Error = curl_url_strerror(CURLUE_MALFORMED_INPUT);
    return address;
}

// Transfers owns each request's Transfer, keyed by its easy handle, from a successful Start until
// Poll reports it or it is aborted.
struct HttpProbes::State {
    HttpProbeSettings Settings;
    CURLM* Multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> Transfers;

    // The handle leaves the multi handle before it is freed, and the Transfer goes last, since
    // curl's callbacks and error buffer point into it.
    void Remove(CURL* easy) {
        curl_multi_remove_handle(Multi, easy);
        curl_easy_cleanup(easy);
        Transfers.erase(easy);
    }
};

HttpProbes::HttpProbes(HttpProbeSettings settings) : m_state(std::make_unique<State>()) {
    InitTransfersOnce();
    m_state->Settings = std::move(settings);
    m_state->Multi = curl_multi_init();
    if (!m_state->Multi) throw std::runtime_error("curl_multi_init failed");
}

HttpProbes::~HttpProbes() {
    // Every easy handle must be removed before the multi handle is cleaned up.
    AbortAll();
    curl_multi_cleanup(m_state->Multi);
}

bool HttpProbes::Start(size_t token, const std::string& url, HttpMethod method, std::chrono::milliseconds timeout,
                       std::string& error, bool shun_inner) {
    // On any failure below, the Transfer is discarded with the false return, and `error` holds
    // curl's text.
    auto transfer = std::make_unique<Transfer>();
    transfer->Token = token;
    transfer->ShunInner = shun_inner;
    transfer->WantsPage = method == HttpMethod::GetPage;
    transfer->MaxPageBytes = m_state->Settings.MaxPageBytes;
    transfer->IsInner = &m_state->Settings.IsInner;
    CURL* easy = curl_easy_init();
    if (!easy) {
        error = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
        return false;
    }
    transfer->Easy = easy;
    // Timeouts are clamped to at least 1 ms, since curl reads 0 as no limit.
    const auto ms = [](std::chrono::milliseconds d) { return static_cast<long>(std::max<long long>(1, d.count())); };
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->ErrorText);
    // No signals are used for timeouts, which a multithreaded program needs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A lookup the resolver has not finished is left to its thread rather
    // than waited for: a DNS server that drops queries would otherwise hold
    // every timeout, abort and stop until the system's resolver gives up.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are not followed; Poll reports their Location in the answer instead.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Stored .netrc credentials are never sent.
    curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_state->Settings.UserAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(m_state->Settings.ConnectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(timeout));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, StopAtBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, OpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, BeforeRequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
    const CaCertificates& certificates = SystemCaCertificates();
    if (!certificates.File.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, certificates.File.c_str());
    if (!certificates.Folder.empty()) curl_easy_setopt(easy, CURLOPT_CAPATH, certificates.Folder.c_str());
    // HEAD for a Head request; the other methods use GET.
    if (method == HttpMethod::Head) curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    if (const CURLcode rc = curl_easy_setopt(easy, CURLOPT_URL, url.c_str()); rc != CURLE_OK) {
        error = curl_easy_strerror(rc);
        curl_easy_cleanup(easy);
        return false;
    }
    if (const CURLMcode rc = curl_multi_add_handle(m_state->Multi, easy); rc != CURLM_OK) {
        error = curl_multi_strerror(rc);
        curl_easy_cleanup(easy);
        return false;
    }
    // Only now does Running count the request.
    m_state->Transfers.emplace(easy, std::move(transfer));
    return true;
}

std::vector<HttpAnswer> HttpProbes::Poll(std::chrono::milliseconds wait) {
    State& s = *m_state;
    int running = 0;
    curl_multi_perform(s.Multi, &running);
    // The second perform handles what arrived during the wait, so finished transfers are read in
    // this same call; a negative wait becomes 0.
    curl_multi_poll(s.Multi, nullptr, 0, static_cast<int>(std::max<long long>(0, wait.count())), nullptr);
    curl_multi_perform(s.Multi, &running);

    std::vector<HttpAnswer> answers;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.Multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        Transfer* t = nullptr;
        // Gives back the Transfer pointer that Start stored.
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
        HttpAnswer a;
        a.Token = t->Token;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        const CURLcode rc = msg->data.result;
        // A write error is the stop at the body, once a status is in.
        if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && t->BodyStarted && status > 0)) {
            a.Status = static_cast<int>(status);
            const char* location = nullptr;
            if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
                a.Location = location;
            curl_off_t retry_after = 0;
            // RetryAfter holds seconds from a Retry-After header; curl gives 0 when there is none.
            if (curl_easy_getinfo(easy, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK) a.RetryAfter = retry_after;
            const char* ip = nullptr;
            long port = 0;
            curl_easy_getinfo(easy, CURLINFO_PRIMARY_PORT, &port);
            // FromInner is reported even when the request did not ask to shun inner addresses.
            if (curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && ip[0])
                a.FromInner = Inner(*t, ip, static_cast<unsigned>(port));
            // An empty page has no body to start it, yet it is a page.
            if (t->WantsPage && !t->BodyStarted) {
                const char* type = nullptr;
                curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
                t->IsPage = status >= 200 && status < 300 && HtmlType(type);
            }
            a.IsPage = t->IsPage;
            a.PageCut = t->PageCut;
            a.Page = std::move(t->Page);
        } else if (t->Shunned) {
            // A refused inner address takes priority over whatever error curl gives.
            a.Failure = HttpFailure::Inner;
        } else {
            a.Failure = FailureOf(rc);
            a.Error = t->ErrorText[0] ? t->ErrorText : curl_easy_strerror(rc);
            // Out of time before the name resolved: as good as unresolved.
            curl_off_t lookup = -1;
            const char* ip = nullptr;
            curl_easy_getinfo(easy, CURLINFO_NAMELOOKUP_TIME_T, &lookup);
            curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &ip);
            // A timeout with no finished lookup and no connected IP means the name never resolved,
            // so it counts as NoHost.
            if (rc == CURLE_OPERATION_TIMEDOUT && lookup == 0 && (!ip || !ip[0])) a.Failure = HttpFailure::NoHost;
            curl_off_t connected = 0;
            curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
            // Unreached means no connection was ever made: no host, a refused connection, or a
            // timeout before connecting.
            a.Unreached = a.Failure == HttpFailure::NoHost || rc == CURLE_COULDNT_CONNECT ||
                          (rc == CURLE_OPERATION_TIMEDOUT && connected == 0);
        }
        answers.push_back(std::move(a));
        // Removal comes last because it frees both the handle and the Transfer read above.
        s.Remove(easy);
    }
    return answers;
}

size_t HttpProbes::Running() const { return m_state->Transfers.size(); }

// Dropped transfers produce no answers, so their tokens are never reported.
void HttpProbes::AbortAll() {
    State& s = *m_state;
    while (!s.Transfers.empty()) s.Remove(s.Transfers.begin()->first);
}

}  // namespace lm
