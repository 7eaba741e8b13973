#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests and the benchmark of
// external links: nothing leaves the machine. Each connection has a thread;
// connections are kept alive. The host in a request does not matter, so
// names under .localhost (which the transfer library takes for 127.0.0.1)
// give as many "hosts" as a test needs.
//
// Endpoints (the query is ignored, except that the "first time" endpoints
// count per path and query, so a fresh query gives a fresh start):
//   /ok, /ok/...        200 (each path counted apart)
//   /missing            404
//   /no-head            405 to HEAD, 200 to GET
//   /head-missing       404 to HEAD, 200 to GET
//   /head-hang          HEAD answered after 60 s; 200 to GET
//   /huge               404 to HEAD; to GET, 200 and a body of 2 GB (its bytes sent are counted)
//   /to?u=URL           302 -> URL
//   /forbidden-head     403 to HEAD, 200 to GET
//   /chain              302 -> /chain/2, 301 -> /chain/3, 200
//   /temporary          302 -> /temporary/end, 200
//   /loop               302 -> /loop
//   /busy               429 with Retry-After: 1 the first time, then 200
//   /busy-long          429 with Retry-After: 120
//   /flaky              503 the first time, then 200
//   /down               503
//   /slow?ms=N          answers 200 after N ms (default 60,000)
//   /reset              closes the connection with a reset on reading the request
//   /endless            405 to HEAD; to GET, 200 and a body that never ends
//   /ftp                302 -> ftp://127.0.0.1/file
//   /auth               401 when the request carries credentials, else 200
//   /status/N           N
//   /page, /page/...    200, an HTML page (kPageBody) that declares the anchors named there
//   /page-big           200, an HTML page of 64 MB: id "early" at its start, "late"
//                       after 6 MB (its bytes sent are counted)
//   /text               200, text/plain that reads like the HTML page

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace lm::test {

// The HTML of /page: ids "present" and "café", <a name="legacy">, and ids
// that are no elements (inside a script and a comment).
inline constexpr std::string_view kPageBody =
    "<!DOCTYPE html>\n<title>Page</title>\n<h2 id=\"present\">Present</h2>\n<a name=\"legacy\"></a>\n"
    "<p id=\"caf&eacute;\">Café</p>\n<p id=\"10\">10</p><p id=\"12\">12</p>\n"
    "<script>document.write('<p id=\"in-script\">');</script>\n<!-- <p id=\"in-comment\"> -->\n";

class HttpTestServer {
public:
    // Every answer is delayed by `latency`. Throws when it cannot listen.
    explicit HttpTestServer(std::chrono::milliseconds latency = {});
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    // "http://<host>:<port><path>"
    std::string Url(std::string_view path, std::string_view host = "127.0.0.1") const;

    // Requests received by an endpoint (its path without the query), or by all.
    size_t Requests(const std::string& endpoint) const;
    size_t TotalRequests() const;
    // Bytes of body the server managed to send for an endpoint (only /huge counts).
    size_t BodyBytes(const std::string& endpoint) const;
    // The most requests that were being answered at once: by an endpoint,
    // to any one host (the Host header without its port), or at all.
    size_t MaxInFlight(const std::string& endpoint) const;
    size_t MaxInFlightPerHost() const;
    size_t MaxInFlightTotal() const;

    // Closes every connection and waits for their threads; the destructor calls it.
    void Stop();

private:
    struct Connection {
        int Fd = -1;
        std::thread Thread;
        std::atomic<bool> Done{false};
    };
    struct Count {
        size_t Requests = 0;
        size_t InFlight = 0;
        size_t MaxInFlight = 0;
    };

    enum class Ending { KeepAlive, Close, Reset };

    void AcceptLoop();
    void Serve(Connection& connection);
    Ending Answer(int fd, const std::string& method, const std::string& target, const std::string& host,
                  bool has_credentials);
    Count CountOf(const std::string& endpoint) const;
    void Enter(const std::string& endpoint, const std::string& host);
    void Leave(const std::string& endpoint, const std::string& host);
    // Sleeps, but wakes when the server stops; false then.
    bool Sleep(std::chrono::milliseconds duration);
    bool FirstTime(const std::string& target);

    std::chrono::milliseconds m_latency;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::thread m_acceptor;
    std::atomic<bool> m_stopping{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_stop_signal;
    std::list<Connection> m_connections;
    std::map<std::string, Count> m_endpoints;
    std::map<std::string, Count> m_hosts;
    std::map<std::string, size_t> m_seen_targets;
    std::map<std::string, size_t> m_body_bytes;
    Count m_total;
};

}  // namespace lm::test
