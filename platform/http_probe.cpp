#include "platform/http_probe.h"

#include <curl/curl.h>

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

struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
};

std::string GetPart(CURLU* h, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(h, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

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
    size_t Token = 0;
    bool BodyStarted = false;
    char ErrorText[CURL_ERROR_SIZE] = {};
};

// The head is all a check needs: the first byte of a body ends the transfer.
size_t StopAtBody(char*, size_t, size_t nmemb, void* user) {
    if (nmemb > 0) static_cast<Transfer*>(user)->BodyStarted = true;
    return 0;
}

}  // namespace

HttpAddress ParseHttpAddress(std::string_view url) {
    InitTransfersOnce();
    HttpAddress address;
    UrlHandle u;
    const std::string encoded = EncodeUnsafeBytes(TrimView(url));
    const CURLUcode rc = curl_url_set(u.h, CURLUPART_URL, encoded.c_str(), 0);
    if (rc != CURLUE_OK) {
        address.Error = curl_url_strerror(rc);
        return address;
    }
    const std::string scheme = GetPart(u.h, CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https") {
        address.Error = curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL);
        return address;
    }
    // Credentials written into a page are never sent anywhere.
    curl_url_set(u.h, CURLUPART_USER, nullptr, 0);
    curl_url_set(u.h, CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(u.h, CURLUPART_OPTIONS, nullptr, 0);
    curl_url_set(u.h, CURLUPART_FRAGMENT, nullptr, 0);
    address.Url = GetPart(u.h, CURLUPART_URL);
    address.Host = AsciiLower(GetPart(u.h, CURLUPART_HOST));
    if (address.Url.empty()) address.Error = curl_url_strerror(CURLUE_MALFORMED_INPUT);
    return address;
}

struct HttpProbes::State {
    HttpProbeSettings Settings;
    CURLM* Multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> Transfers;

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
    AbortAll();
    curl_multi_cleanup(m_state->Multi);
}

bool HttpProbes::Start(size_t token, const std::string& url, HttpMethod method, std::chrono::milliseconds timeout,
                       std::string& error) {
    auto transfer = std::make_unique<Transfer>();
    transfer->Token = token;
    CURL* easy = curl_easy_init();
    if (!easy) {
        error = curl_easy_strerror(CURLE_OUT_OF_MEMORY);
        return false;
    }
    transfer->Easy = easy;
    const auto ms = [](std::chrono::milliseconds d) { return static_cast<long>(std::max<long long>(1, d.count())); };
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->ErrorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, m_state->Settings.UserAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, ms(m_state->Settings.ConnectTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms(timeout));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, StopAtBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    const CaCertificates& certificates = SystemCaCertificates();
    if (!certificates.File.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, certificates.File.c_str());
    if (!certificates.Folder.empty()) curl_easy_setopt(easy, CURLOPT_CAPATH, certificates.Folder.c_str());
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
    m_state->Transfers.emplace(easy, std::move(transfer));
    return true;
}

std::vector<HttpAnswer> HttpProbes::Poll(std::chrono::milliseconds wait) {
    State& s = *m_state;
    int running = 0;
    curl_multi_perform(s.Multi, &running);
    curl_multi_poll(s.Multi, nullptr, 0, static_cast<int>(std::max<long long>(0, wait.count())), nullptr);
    curl_multi_perform(s.Multi, &running);

    std::vector<HttpAnswer> answers;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.Multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        Transfer* t = nullptr;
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
            if (curl_easy_getinfo(easy, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK) a.RetryAfter = retry_after;
        } else {
            a.Failure = FailureOf(rc);
            a.Error = t->ErrorText[0] ? t->ErrorText : curl_easy_strerror(rc);
        }
        answers.push_back(std::move(a));
        s.Remove(easy);
    }
    return answers;
}

size_t HttpProbes::Running() const { return m_state->Transfers.size(); }

void HttpProbes::AbortAll() {
    State& s = *m_state;
    while (!s.Transfers.empty()) s.Remove(s.Transfers.begin()->first);
}

}  // namespace lm
