#pragma once
// SIGINT and SIGTERM during a check: the first asks the check to stop, as
// Esc does in the window (a stop in the network phase still gives the report
// of the site itself); a second one ends the program at once.

#include <csignal>

namespace lm::cli {

class StopSignals {
public:
    StopSignals();  // catches both signals until destroyed
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Asked() const;
    // The exit status of a run the signal stopped: 128 and its number.
    int ExitStatus() const;

private:
    struct sigaction m_old_int {};
    struct sigaction m_old_term {};
};

}  // namespace lm::cli
