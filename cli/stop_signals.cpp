#include "cli/stop_signals.h"

namespace lm::cli {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void AskToStop(int signal) { g_signal = signal; }

}  // namespace

StopSignals::StopSignals() {
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    // The handler is reset by its first call: the second signal ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &m_old_int);
    sigaction(SIGTERM, &action, &m_old_term);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &m_old_int, nullptr);
    sigaction(SIGTERM, &m_old_term, nullptr);
}

bool StopSignals::Asked() const { return g_signal != 0; }

int StopSignals::ExitStatus() const { return 128 + g_signal; }

}  // namespace lm::cli
