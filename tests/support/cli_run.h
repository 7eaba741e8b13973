#pragma once
// Runs the real linkmeter-cli in a child process with a deadline: a run that
// hangs is killed and reported as such instead of stalling the test suite.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace lm::test {

struct CliResult {
    int Status = -1;  // the exit status; 128 + the signal that ended the run
    bool TimedOut = false;
    std::string Out;
    std::string Err;
};

struct CliRunOptions {
    std::chrono::seconds Timeout{60};
    // Limit on the size of any file the run writes, in bytes; 0 for none.
    long FileSizeLimit = 0;
    // When run as root, run as the unprivileged user "nobody", whom file
    // permissions bind.
    bool AsNobody = false;
};

// Runs the CLI binary with the arguments under LC_ALL=C.UTF-8, stdin closed.
inline CliResult RunCli(const std::string& cli, const std::vector<std::string>& args, const CliRunOptions& options = {}) {
    int out_pipe[2], err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) std::abort();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(cli.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        ::close(STDIN_FILENO);
        if (options.FileSizeLimit > 0) {
            const rlimit limit{rlim_t(options.FileSizeLimit), rlim_t(options.FileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.AsNobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::execv(cli.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    CliResult result;
    const auto deadline = std::chrono::steady_clock::now() + options.Timeout;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.Out, &result.Err};
    int open_pipes = 2;
    char buffer[65536];
    while (open_pipes > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.TimedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (::poll(fds, 2, int(left.count())) < 0) continue;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            const ssize_t got = ::read(fds[k].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[k]->append(buffer, size_t(got));
            } else {
                ::close(fds[k].fd);
                fds[k].fd = -1;
                --open_pipes;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace lm::test
