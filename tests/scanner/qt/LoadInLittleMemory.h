#pragma once

// Loading a scan in a child process whose address space is limited to what it uses now plus
// a little room: the way to see that a picture too big for the memory gives a message.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "scanner/qt/ScanLoader.h"

namespace quillrow::testkit {

// The process's address space now, in bytes.
inline long long addressSpace()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    statm >> pages;
    return pages * ::sysconf(_SC_PAGESIZE);
}

// Loads path in a child with room bytes of address space to spare and expects no picture
// and the message "Cannot open PATH: reason".
inline void expectLoadRefusedInLittleMemory(const std::string& path, long long room,
                                            const std::string& reason)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{static_cast<rlim_t>(addressSpace() + room), RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        const Outcome<LoadedScan> scan = loadScan(path);
        const bool right = !scan && scan.message() == "Cannot open " + path + ": " + reason;
        if (!right) {
            std::fprintf(stderr, "got \"%s\"\n", scan.message().c_str());
        }
        std::fflush(nullptr);
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the loading child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the message was wrong (see above)";
}

} // namespace quillrow::testkit
