#pragma once
// Runs one of the build's programs as a child process and collects what it prints, for tests of
// whole programs (exit codes, signals, messages, files left behind).
//
//   testing_support::Child child({VOXTOOL_PATH, "info", file});
//   testing_support::ChildResult r = child.Wait();
//   EXPECT_EQ(r.exitCode, 0) << r.err;
//
//   testing_support::Child game({RUBBLE_PATH, "--headless", "--stats"});
//   game.WaitForOutput("frame");              // the run is under way
//   game.Signal(SIGINT);
//
// Every wait has a generous hang guard (a few minutes): a child that outlives it is killed, so a
// broken program fails its test instead of hanging the suite. Nothing is ever timed.

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ChildOptions {
    std::vector<std::string> env;             ///< "NAME=value" entries added to the test's environment
    std::optional<rlim_t> fileSizeLimit;      ///< RLIMIT_FSIZE in bytes, as `ulimit -f` sets it
    std::optional<rlim_t> addressSpaceLimit;  ///< RLIMIT_AS in bytes
    bool defaultFileSizeSignal = true;        ///< SIGXFSZ as a fresh shell leaves it (default action)
};

struct ChildResult {
    int exitCode = -1;  ///< the exit status, or -1 when the child ended by a signal
    int signal = 0;     ///< the signal that ended it, or 0
    bool hung = false;  ///< killed by the hang guard
    std::string out, err;
};

class Child {
public:
    explicit Child(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// Reads the child's output until `text` has appeared on stdout or stderr; false when the child
    /// ended (or the hang guard ran out) first.
    bool WaitForOutput(std::string_view text);
    void Signal(int sig);
    /// Waits for the end and returns everything it printed.
    ChildResult Wait();
    pid_t Pid() const { return pid; }

private:
    bool Pump(int timeoutMs);  ///< reads what is there; false once both pipes are closed

    pid_t pid = -1;
    int outFd = -1, errFd = -1;
    ChildResult result;
    bool waited = false;
};

/// Child(argv, options).Wait().
ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

}  // namespace testing_support
