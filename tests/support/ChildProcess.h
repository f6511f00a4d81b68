#pragma once

// Starting a program of ours as a user or a desktop would, for the tests that run the real
// quillrow and quillrow-report: one way to start it, wait for it and read what it writes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quillrow::testkit {

// How a child is started.
struct ChildSetup {
    std::vector<std::string> argv; // argv[0] is the program's full path
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    std::vector<std::string> unsetEnvironment; // taken out before setEnvironment is applied
    std::string folder;                        // its working folder; "" keeps the test's
    // Runs in the child after its standard streams are set and before the program starts
    // (a limit, another user, another standard stream).
    std::function<void()> inChild;
    int keepOpen = -1; // the one descriptor above 2 left open in the child
};

namespace child_detail {

// In the child: sets it up as asked and starts the program, or ends with 126 / 127.
[[noreturn]] inline void become(const ChildSetup& setup, int out, int err)
{
    for (const std::string& name : setup.unsetEnvironment) {
        unsetenv(name.c_str());
    }
    for (const auto& [name, value] : setup.setEnvironment) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out >= 0 ? out : null, 1);
    dup2(err >= 0 ? err : null, 2);
    if (setup.inChild) {
        setup.inChild();
    }
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != setup.keepOpen) {
            close(fd);
        }
    }
    if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) {
        _exit(126);
    }
    std::vector<char*> argv;
    for (const std::string& arg : setup.argv) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

} // namespace child_detail

// Starts the child with its standard streams on /dev/null.
inline pid_t startChild(const ChildSetup& setup)
{
    const pid_t child = fork();
    if (child == 0) {
        child_detail::become(setup, -1, -1);
    }
    return child;
}

// The child's wait status once it has ended, or -1 when it was still running after limit
// (it is killed then, so that none outlives the test).
inline int waitForChild(pid_t pid, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// Asks the child to end with SIGTERM; a failure when it has not within ten seconds.
inline void stopChild(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        if (waitForChild(pid, std::chrono::seconds(10)) == -1) {
            ADD_FAILURE() << "process " << pid << " did not end";
        }
    }
}

struct ChildOutcome {
    int status = -1; // the exit status; -1 when it was killed or did not end by itself in time
    std::string out;
    std::string err;
};

// Runs the child to its end, reading its standard output and error; one still running
// after limit is killed, so that a hang fails its test instead of the whole run.
inline ChildOutcome runChild(const ChildSetup& setup, std::chrono::seconds limit)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        child_detail::become(setup, outPipe[1], errPipe[1]);
    }
    close(outPipe[1]);
    close(errPipe[1]);

    ChildOutcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char buffer[4096];
                const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(got));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    if (timedOut) {
        kill(child, SIGKILL);
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    outcome.status = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace quillrow::testkit
