#pragma once
// The progress display of linkmeter-cli: one line on stderr, redrawn in place.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "checks/integrity.h"

namespace lm::cli {

// Progress on stderr, only when it is a terminal and not silenced.
class Progress {
public:
    explicit Progress(bool quiet) : m_enabled(!quiet && ::isatty(STDERR_FILENO)) {}
    ~Progress() { Clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Whether anything is shown: stderr is a terminal and --quiet was not given.
    bool Enabled() const { return m_enabled; }

    void Start(std::string label, long long total) {
        m_label = std::move(label);
        m_total = total;
        m_done = 0;
        Show(true);
    }
    void Step() {
        ++m_done;
        Show(false);
    }
    void Set(long long done) {
        m_done = done;
        Show(false);
    }
    void Clear() {
        if (m_enabled && m_shown) std::fputs("\r\033[K", stderr);
        m_shown = false;
    }

private:
    void Show(bool force) {
        if (!m_enabled) return;
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - m_last < std::chrono::milliseconds(100) && m_done != m_total) return;
        m_last = now;
        if (m_total > 0)
            std::fprintf(stderr, "\r\033[K%s: %lld/%lld (%d%%)", m_label.c_str(), m_done, m_total,
                         ProgressPercent(m_done, m_total));
        else std::fprintf(stderr, "\r\033[K%s: %lld", m_label.c_str(), m_done);
        std::fflush(stderr);
        m_shown = true;
    }

    bool m_enabled;
    bool m_shown = false;
    std::string m_label;
    long long m_total = 0;
    long long m_done = 0;
    std::chrono::steady_clock::time_point m_last{};
};

}  // namespace lm::cli
