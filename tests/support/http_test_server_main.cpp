// The test HTTP server as a program of its own, for the command-line tests and
// the benchmark of external links:
//   lm_test_http_server [--latency-ms N] [--port-file FILE]
// prints the port it listens on (127.0.0.1 only), writes it to FILE when
// asked, and serves until SIGTERM or SIGINT.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "support/http_test_server.h"

int main(int argc, char** argv) {
    long latency_ms = 0;
    std::string port_file;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--latency-ms") == 0 && has_value) {
            latency_ms = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--port-file") == 0 && has_value) {
            port_file = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--latency-ms N] [--port-file FILE]\n", argv[0]);
            return 2;
        }
    }
    // Blocked before any thread starts, so only sigwait below takes them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    lm::test::HttpTestServer server{std::chrono::milliseconds(latency_ms)};
    if (!port_file.empty()) {
        // Written whole under another name first: a reader never sees half a number.
        const std::string temp = port_file + ".tmp";
        std::ofstream(temp) << server.Port() << "\n";
        std::rename(temp.c_str(), port_file.c_str());
    }
    std::printf("%u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop_signals, &signal);
    server.Stop();
    return 0;
}
