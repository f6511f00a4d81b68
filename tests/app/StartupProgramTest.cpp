// quillrow started for a start-up measurement: it ends by itself after its first paint
// and writes no settings file.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace quillrow {
namespace {

TEST(StartupProgram, QuitsAfterItsFirstPaintWithoutWritingSettings)
{
    // A copy of the program in a folder of the test's own: the settings file would be
    // written beside it.
    testing::TempDir dir;
    const std::string program = dir.file("quillrow");
    std::filesystem::copy_file(QUILLROW_PROGRAM, program);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QUILLROW_QUIT_AFTER_FIRST_PAINT", "1", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "quillrow did not end by itself after its first paint";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.listing(), "quillrow");
}

} // namespace
} // namespace quillrow
