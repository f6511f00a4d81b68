#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace quillrow::testkit {

// Runs checks in a child process as a user without privileges: as "nobody" when the
// tests run as root (root passes every permission check, so a refusal by the system
// could never be seen), as the current user otherwise. The child's failed expectations
// are printed by the child and fail the calling test. The child makes its temporary
// folders under /tmp, which every user may use, whatever TMPDIR the run has.
inline void runAsUnprivilegedUser(const std::function<void()>& checks)
{
    constexpr uid_t kNobody = 65534;
    constexpr int kCannotDrop = 99;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(kCannotDrop);
        }
        ::setenv("TMPDIR", "/tmp", 1);
        // Nothing may leave the child: it would run the rest of the tests as this user.
        bool escaped = false;
        try {
            checks();
        } catch (...) {
            escaped = true;
            std::fprintf(stderr, "an exception left the checks of the unprivileged child\n");
        }
        std::fflush(nullptr);
        ::_exit(escaped || ::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), kCannotDrop) << "cannot drop root's privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks failed in the unprivileged child (see above)";
}

} // namespace quillrow::testkit
