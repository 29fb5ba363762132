/*
 * Starts a program with its stdout and stderr redirected into two pipes, gathers the output and
 * reports how the program ended. The constructor forks and keeps the read ends; waiting for a text
 * and waiting for the end both drain the pipes through one polling step into a shared result. The
 * child is reaped once, after which signals are no longer sent and further waits return the stored
 * result.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace testing_support {

namespace {
constexpr auto kHangGuard = std::chrono::minutes(5);
}

Child::Child(const std::vector<std::string>& argv, const ChildOptions& options) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<std::string> env = options.env;
    // Names are compared including the '=', so an override of "PATH=" replaces PATH but not
    // PATHEXT.
    auto overridden = [&](std::string_view entry) {
        for (const std::string& e : options.env)
            if (entry.substr(0, entry.find('=') + 1) == std::string_view(e).substr(0, e.find('=') + 1))
                return true;
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e)
        if (!overridden(*e)) env.emplace_back(*e);
    // These arrays only point into `argv` and `env`, which must stay unchanged until execve. They
    // are built before the fork so the child need not allocate.
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        // dup2 clears close-on-exec on the copies, so only descriptors 1 and 2 of these pipes
        // survive execve.
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (options.defaultFileSizeSignal) signal(SIGXFSZ, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        if (options.fileSizeLimit) {
            rlimit l{*options.fileSizeLimit, *options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &l);
        }
        if (options.addressSpaceLimit) {
            rlimit l{*options.addressSpaceLimit, *options.addressSpaceLimit};
            setrlimit(RLIMIT_AS, &l);
        }
        execve(args[0], args.data(), envp.data());
        // Reached only if execve fails; _exit skips the parent's exit handlers and buffered output
        // copied by fork.
        _exit(127);
    }
    // Without closing its write ends the parent would never see end of file.
    close(out[1]);
    close(err[1]);
    outFd = out[0];
    errFd = err[0];
}

Child::~Child() {
    if (!waited && pid > 0) {
        kill(pid, SIGKILL);
        Wait();
    }
    if (outFd >= 0) close(outFd);
    if (errFd >= 0) close(errFd);
}

bool Child::Pump(int timeoutMs) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    const int open = (outFd >= 0) + (errFd >= 0);
    if (open == 0) return false;
    // A timeout or interrupted poll counts as still open; poll ignores the -1 of a closed pipe.
    if (poll(fds, 2, timeoutMs) <= 0) return true;
    std::string* sinks[2] = {&result.out, &result.err};
    int* owners[2] = {&outFd, &errFd};
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            close(*owners[i]);
            *owners[i] = -1;
        }
    }
    return outFd >= 0 || errFd >= 0;
}

bool Child::WaitForOutput(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (result.out.find(text) == std::string::npos && result.err.find(text) == std::string::npos) {
        // The Pump call that closes the last pipe adds no text, so nothing goes unsearched.
        if (std::chrono::steady_clock::now() > deadline || !Pump(200)) return false;
    }
    return true;
}

void Child::Signal(int sig) {
    // A reaped pid may belong to another process.
    if (pid > 0 && !waited) kill(pid, sig);
}

ChildResult Child::Wait() {
    if (waited) return result;
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    // Output is drained before waitpid, since a child blocked on a full pipe would never exit.
    while (Pump(200)) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.hung = true;
            kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    waited = true;
    if (pid <= 0) {
        result.err += "the child could not be started";
    } else if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
    return Child(argv, options).Wait();
}

}  // namespace testing_support
