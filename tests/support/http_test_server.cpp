#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace lm::test {

namespace {

// Loops because send may write only part of the data. MSG_NOSIGNAL makes a peer that hung up give
// an error instead of a SIGPIPE that would end the test process. EINTR is retried; any other error
// returns false, which callers turn into closing the connection.
bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// Lowers ASCII letters only and needs no locale, so header names match whatever their case; other
// bytes, UTF-8 included, stay as they are.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

std::string Reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 429: return "Too Many Requests";
    case 503: return "Service Unavailable";
    // Codes not listed here, such as 403 from /forbidden-head or most /status/N, get this generic
    // phrase.
    default: return "Status";
    }
}

// A whole answer with an empty body (a short one, for GET); `extra` are header lines.
std::string Head(int status, const std::string& extra, bool with_body) {
    // For example, Head(404, "", true) gives "HTTP/1.1 404 Not Found\r\nContent-Length:
    // 2\r\n\r\nx\n"; for HEAD the body is empty and Content-Length is 0.
    const std::string body = with_body ? "x\n" : "";
    return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n" + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

HttpTestServer::HttpTestServer(std::chrono::milliseconds latency) : m_latency(latency) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) throw std::runtime_error("test server: no socket");
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then reads it back into address, so
    // m_port holds the real one. The backlog of 512 lets many clients connect at once before
    // accept catches up.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 512) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(m_listen);
        throw std::runtime_error(std::string("test server: cannot listen: ") + std::strerror(errno));
    }
    m_port = ntohs(address.sin_port);
    // Started last, once m_listen and m_port are set, since the thread uses them.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() { Stop(); }

std::string HttpTestServer::Url(std::string_view path, std::string_view host) const {
    return "http://" + std::string(host) + ":" + std::to_string(m_port) + std::string(path);
}

HttpTestServer::Count HttpTestServer::CountOf(const std::string& endpoint) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_endpoints.find(endpoint);
    return it == m_endpoints.end() ? Count{} : it->second;
}

size_t HttpTestServer::Requests(const std::string& endpoint) const { return CountOf(endpoint).Requests; }

size_t HttpTestServer::TotalRequests() const {
    std::lock_guard lock(m_mutex);
    return m_total.Requests;
}

size_t HttpTestServer::BodyBytes(const std::string& endpoint) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_body_bytes.find(endpoint);
    return it == m_body_bytes.end() ? 0 : it->second;
}

size_t HttpTestServer::MaxInFlight(const std::string& endpoint) const { return CountOf(endpoint).MaxInFlight; }

size_t HttpTestServer::MaxInFlightPerHost() const {
    std::lock_guard lock(m_mutex);
    size_t most = 0;
    for (const auto& [host, count] : m_hosts) most = std::max(most, count.MaxInFlight);
    return most;
}

size_t HttpTestServer::MaxInFlightTotal() const {
    std::lock_guard lock(m_mutex);
    return m_total.MaxInFlight;
}

void HttpTestServer::Stop() {
    // exchange lets only the first call do the work, so the destructor returns at once after an
    // explicit Stop.
    if (m_stopping.exchange(true)) return;
    {
        std::lock_guard lock(m_mutex);
        // Notifying while holding the mutex means a Sleep cannot miss the wakeup between its check
        // of m_stopping and its wait.
        m_stop_signal.notify_all();
    }
    ::shutdown(m_listen, SHUT_RDWR);
    // The shutdown above makes the blocked accept4 fail, which ends AcceptLoop; only then can the
    // thread be joined and the socket closed.
    m_acceptor.join();
    ::close(m_listen);
    std::list<Connection> connections;
    {
        std::lock_guard lock(m_mutex);
        // Fd is checked under the lock because Serve closes it and sets -1 under the same lock, so
        // a closed descriptor is never shut down. Shutting each socket down wakes its blocked
        // recv.
        for (Connection& c : m_connections)
            if (c.Fd >= 0) ::shutdown(c.Fd, SHUT_RDWR);
        connections.splice(connections.end(), m_connections);
    }
    // Joined after the lock is released: each Serve takes m_mutex on its way out and would wait
    // forever if it were still held.
    for (Connection& c : connections) c.Thread.join();
}

void HttpTestServer::AcceptLoop() {
    while (!m_stopping) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Any other error, including the one after Stop shuts the listening socket down, ends
            // the loop.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        std::lock_guard lock(m_mutex);
        // Connections that ended give back their threads as new ones come.
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if (it->Done) {
                it->Thread.join();
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
        // A connection accepted while Stop is under way is closed instead of getting a thread.
        if (m_stopping) {
            ::close(fd);
            return;
        }
        Connection& c = m_connections.emplace_back();
        c.Fd = fd;
        // The reference to c stays valid because std::list elements never move; an element is
        // erased only after its thread has been joined.
        c.Thread = std::thread([this, &c] { Serve(c); });
    }
}

void HttpTestServer::Serve(Connection& connection) {
    const int fd = connection.Fd;
    std::string buffer;
    char chunk[4096];
    while (!m_stopping) {
        // The buffer may hold several pipelined requests; each pass takes one head and leaves the
        // rest.
        const size_t end = buffer.find("\r\n\r\n");
        if (end == std::string::npos) {
            const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR) continue;
            // A read of 0 means the peer closed. A buffer past 64 KiB with no blank line also ends
            // the connection.
            if (got <= 0 || buffer.size() > 65536) break;
            buffer.append(chunk, static_cast<size_t>(got));
            continue;
        }
        const std::string head = buffer.substr(0, end);
        buffer.erase(0, end + 4);
        const size_t line_end = head.find("\r\n");
        const std::string request_line = head.substr(0, line_end);
        const size_t sp1 = request_line.find(' ');
        const size_t sp2 = request_line.find(' ', sp1 + 1);
        if (sp1 == std::string::npos || sp2 == std::string::npos) break;
        const std::string method = request_line.substr(0, sp1);
        const std::string target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
        std::string host;
        bool has_credentials = false;
        const std::string lower = Lower(head);
        if (const size_t h = lower.find("\r\nhost:"); h != std::string::npos) {
            // h + 7 points just past "\r\nhost:". For example, "Host: A.localhost:8080" gives
            // "a.localhost"; with no colon, rfind returns npos and the whole name is kept. Hosts
            // are therefore counted in lower case.
            const size_t from = lower.find_first_not_of(' ', h + 7);
            host = lower.substr(from, lower.find("\r\n", from) - from);
            host = host.substr(0, host.rfind(':'));
        }
        has_credentials = lower.find("\r\nauthorization:") != std::string::npos;
        const Ending ending = Answer(fd, method, target, host, has_credentials);
        if (ending == Ending::Reset) {
            // A close with unsent data dropped: the client sees a reset.
            const linger abort_close{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort_close, sizeof abort_close);
        }
        if (ending != Ending::KeepAlive) break;
    }
    {
        // Closed under the lock, for Stop's sake. Done is set last, so AcceptLoop joins only
        // threads that are finishing.
        std::lock_guard lock(m_mutex);
        ::close(fd);
        connection.Fd = -1;
    }
    connection.Done = true;
}

void HttpTestServer::Enter(const std::string& endpoint, const std::string& host) {
    std::lock_guard lock(m_mutex);
    // Each request counts in three places, and a peak is taken after each increment. For example,
    // overlapping requests to /ok from a.localhost and b.localhost bring /ok and the total to 2
    // but each host only to 1. A request without a Host header counts under the empty host.
    for (Count* c : {&m_endpoints[endpoint], &m_hosts[host], &m_total}) {
        ++c->Requests;
        c->MaxInFlight = std::max(c->MaxInFlight, ++c->InFlight);
    }
}

void HttpTestServer::Leave(const std::string& endpoint, const std::string& host) {
    std::lock_guard lock(m_mutex);
    for (Count* c : {&m_endpoints[endpoint], &m_hosts[host], &m_total}) --c->InFlight;
}

bool HttpTestServer::Sleep(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // The predicate turns true when the server stops; negated, true means the whole duration
    // passed.
    return !m_stop_signal.wait_for(lock, duration, [this] { return m_stopping.load(); });
}

bool HttpTestServer::FirstTime(const std::string& target) {
    std::lock_guard lock(m_mutex);
    // Counted per full target, query included, so only the first request for a target returns
    // true.
    return ++m_seen_targets[target] == 1;
}

HttpTestServer::Ending HttpTestServer::Answer(int fd, const std::string& method, const std::string& target,
                                              const std::string& host, bool has_credentials) {
    // Without a '?', q is npos and path is the whole target.
    const size_t q = target.find('?');
    const std::string path = target.substr(0, q);
    const std::string query = q == std::string::npos ? "" : target.substr(q + 1);
    const bool get = method == "GET";

    // A request stops counting as in flight before the first byte of its answer
    // goes out: once the client has the answer it may start its next request,
    // and that one must not meet this one still counted.
    struct InFlight {
        HttpTestServer& server;
        const std::string& path;
        const std::string& host;
        bool left = false;
        void Leave() {
            if (!std::exchange(left, true)) server.Leave(path, host);
        }
        ~InFlight() { Leave(); }
    };
    Enter(path, host);
    InFlight in_flight{*this, path, host};
    // The latency counts as in flight. When the server stops during it, the connection closes
    // without an answer.
    if (m_latency.count() > 0 && !Sleep(m_latency)) return Ending::Close;

    const auto send = [&](int status, const std::string& extra = {}) {
        in_flight.Leave();
        return SendAll(fd, Head(status, extra, get)) ? Ending::KeepAlive : Ending::Close;
    };
    const auto redirect = [&](int status, const std::string& to) { return send(status, "Location: " + to + "\r\n"); };
    if (path == "/ok" || path.rfind("/ok/", 0) == 0) return send(200);
    if (path == "/missing") return send(404);
    if (path == "/no-head") return send(get ? 200 : 405);
    if (path == "/head-missing") return send(get ? 200 : 404);
    if (path == "/head-hang") {
        if (!get && !Sleep(std::chrono::milliseconds(60'000))) return Ending::Close;
        return send(200);
    }
    if (path == "/to") return redirect(302, query.substr(query.rfind("u=", 0) == 0 ? 2 : 0));
    if (path == "/forbidden-head") return send(get ? 200 : 403);
    if (path == "/chain") return redirect(302, "/chain/2");
    if (path == "/chain/2") return redirect(301, "/chain/3");
    if (path == "/chain/3") return send(200);
    if (path == "/temporary") return redirect(302, "/temporary/end");
    if (path == "/temporary/end") return send(200);
    if (path == "/loop") return redirect(302, "/loop");
    if (path == "/ftp") return redirect(302, "ftp://127.0.0.1/file");
    if (path == "/busy") return FirstTime(target) ? send(429, "Retry-After: 1\r\n") : send(200);
    if (path == "/busy-long") return send(429, "Retry-After: 120\r\n");
    if (path == "/flaky") return send(FirstTime(target) ? 503 : 200);
    if (path == "/down") return send(503);
    if (path == "/auth") return send(has_credentials ? 401 : 200);
    // atoi reads the digits after "/status/": "/status/418" answers 418 with the phrase "Status",
    // and text that is not a number gives 0.
    if (path.rfind("/status/", 0) == 0) return send(std::atoi(path.c_str() + 8));
    if (path == "/slow") {
        const long ms = query.rfind("ms=", 0) == 0 ? std::atol(query.c_str() + 3) : 60'000;
        return Sleep(std::chrono::milliseconds(ms)) ? send(200) : Ending::Close;
    }
    // No answer is sent; the InFlight destructor still takes the request out of the count.
    if (path == "/reset") return Ending::Reset;
    if (path == "/huge") {
        if (!get) return send(404);
        in_flight.Leave();
        if (!SendAll(fd,
                     "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                     "Content-Length: 2147483648\r\n\r\n"))
            return Ending::Close;
        const std::string block(16384, 'x');
        // 2 << 30 is 2147483648, matching the Content-Length above. Bytes are counted after each
        // block is sent, so BodyBytes shows how far the client read before it hung up.
        for (size_t sent = 0; sent < (size_t{2} << 30) && !m_stopping; sent += block.size()) {
            if (!SendAll(fd, block)) break;
            std::lock_guard lock(m_mutex);
            m_body_bytes[path] += block.size();
        }
        return Ending::Close;
    }
    const auto page = [&](std::string_view type, std::string_view body) {
        in_flight.Leave();
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) +
                                 "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        if (!SendAll(fd, head)) return Ending::Close;
        // HEAD gets only the head, with the full Content-Length of the body.
        if (!get) return Ending::KeepAlive;
        for (size_t at = 0; at < body.size() && !m_stopping; at += 16384) {
            const std::string_view block = body.substr(at, 16384);
            if (!SendAll(fd, block)) return Ending::Close;
            std::lock_guard lock(m_mutex);
            m_body_bytes[path] += block.size();
        }
        return Ending::KeepAlive;
    };
    if (path == "/page" || path.rfind("/page/", 0) == 0) return page("text/html; charset=utf-8", kPageBody);
    if (path == "/text") return page("text/plain", kPageBody);
    if (path == "/page-big") {
        // Built once, on the first request. 6 << 20 puts "late" at offset 6291456, and 64 << 20
        // pads the page to 67108864 bytes.
        static const std::string big = [] {
            std::string body = "<!DOCTYPE html><p id=\"early\">";
            body.resize(size_t{6} << 20, 'x');
            body += "<p id=\"late\">";
            body.resize(size_t{64} << 20, 'x');
            return body;
        }();
        return page("text/html", big);
    }
    if (path == "/endless") {
        if (!get) return send(405);
        in_flight.Leave();
        // No Content-Length, so the body ends only when the connection closes. The bound of 100000
        // blocks of 16384 bytes is about 1.6 GB.
        if (!SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n")) return Ending::Close;
        const std::string block(16384, 'x');
        // Until the client hangs up, the server stops, or a bound the tests never reach.
        for (int i = 0; i < 100'000 && !m_stopping; ++i)
            if (!SendAll(fd, block)) break;
        return Ending::Close;
    }
    // Every other path gets 404.
    return send(404);
}

}  // namespace lm::test
