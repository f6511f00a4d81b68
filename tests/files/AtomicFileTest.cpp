#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "files/AtomicFile.h"

using namespace quillrow;
namespace fs = std::filesystem;

namespace {

class AtomicFile : public TempFolderTest {
protected:
    static mode_t modeOf(const std::string& file)
    {
        struct stat info {};
        EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
        return info.st_mode & 07777;
    }
};

} // namespace

TEST_F(AtomicFile, ReplaceCreatesANewFileWithTheUsualPermissions)
{
    const mode_t previous = umask(027);
    std::string error;
    const bool saved = replaceFile(path("new.txt"), std::string("a\0b\r\n", 5), error);
    umask(previous);

    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(readBytes(path("new.txt")), std::string("a\0b\r\n", 5));
    EXPECT_EQ(modeOf(path("new.txt")), 0640u);
    EXPECT_EQ(listing(), "new.txt");
}

TEST_F(AtomicFile, ReplaceOverwritesWholeAndKeepsPermissionBits)
{
    const std::string file = path("old.txt");
    writeBytes(file, std::string(1000, 'o'));
    ASSERT_EQ(chmod(file.c_str(), 0604), 0);
    std::string error;

    ASSERT_TRUE(replaceFile(file, "new\r\n", error)) << error;
    EXPECT_EQ(readBytes(file), "new\r\n");
    EXPECT_EQ(modeOf(file), 0604u);
    ASSERT_TRUE(replaceFile(file, "", error)) << error;
    EXPECT_EQ(readBytes(file), "");
    EXPECT_EQ(listing(), "old.txt");
}

TEST_F(AtomicFile, ReplaceThroughASymbolicLinkUpdatesItsTarget)
{
    writeBytes(path("real.txt"), "old");
    fs::create_symlink("real.txt", path("link.txt"));
    std::string error;

    ASSERT_TRUE(replaceFile(path("link.txt"), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(path("link.txt")));
    EXPECT_EQ(readBytes(path("real.txt")), "new");
    EXPECT_EQ(listing(), "link.txt real.txt");
}

TEST_F(AtomicFile, ReplaceWritesInTheWorkingFolderForABareName)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir_.path());
    std::string error;
    const bool saved = replaceFile("bare.txt", "x", error);
    fs::current_path(before);

    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(readBytes(path("bare.txt")), "x");
}

TEST_F(AtomicFile, ReplaceFailsCleanly)
{
    fs::create_directory(path("taken"));
    writeBytes(path("taken/inside.txt"), "keep");

    const struct {
        const char* name;
        std::string file;
        std::string error;
    } cases[] = {
        {"a folder in the way", path("taken"), "Cannot save " + path("taken") + ": Is a directory"},
        {"a missing folder", path("none/a.txt"),
         "Cannot save " + path("none/a.txt") + ": No such file or directory"},
        {"a file used as a folder", path("taken/inside.txt/a.txt"),
         "Cannot save " + path("taken/inside.txt/a.txt") + ": Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(replaceFile(c.file, "data", error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(readBytes(path("taken/inside.txt")), "keep");
    EXPECT_EQ(listing(), "taken");
}

TEST_F(AtomicFile, ReplaceThatCannotWriteEverythingLeavesTheOldFile)
{
    // A file-size limit makes the write fail part way, as a full disk would.
    const std::string file = path("old.txt");
    writeBytes(file, "old contents");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 64;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string error;
    const bool written = replaceFile(file, std::string(1000, 'n'), error);

    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "Cannot save " + file + ": File too large");
    EXPECT_EQ(readBytes(file), "old contents");
    EXPECT_EQ(listing(), "old.txt");
}

TEST_F(AtomicFile, ReplaceRespectsMissingWritePermission)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root may write anywhere";
    }
    writeBytes(path("readonly.txt"), "keep");
    ASSERT_EQ(chmod(path("readonly.txt").c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(replaceFile(path("readonly.txt"), "new", error));
    EXPECT_EQ(error, "Cannot save " + path("readonly.txt") + ": Permission denied");
    EXPECT_EQ(readBytes(path("readonly.txt")), "keep");

    writeBytes(path("other.txt"), "keep");
    ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
    EXPECT_FALSE(replaceFile(path("other.txt"), "new", error));
    EXPECT_EQ(error, "Cannot save " + path("other.txt") + ": Permission denied");
    EXPECT_EQ(readBytes(path("other.txt")), "keep");
    EXPECT_EQ(listing(), "other.txt readonly.txt");
}

TEST_F(AtomicFile, AppendCreatesThenAddsToTheEnd)
{
    const std::string file = path("log.txt");
    std::string error;
    ASSERT_TRUE(appendToFile(file, "one\r\n", error)) << error;
    EXPECT_EQ(readBytes(file), "one\r\n");
    ASSERT_TRUE(appendToFile(file, "two\r\n", error)) << error;
    ASSERT_TRUE(appendToFile(file, "", error)) << error;
    EXPECT_EQ(readBytes(file), "one\r\ntwo\r\n");
}

TEST_F(AtomicFile, AppendReportsWhyItFailed)
{
    fs::create_directory(path("taken"));
    const struct {
        const char* name;
        std::string file;
        std::string error;
    } cases[] = {
        {"a folder", path("taken"), "Cannot append to " + path("taken") + ": Is a directory"},
        {"a missing folder", path("none/log.txt"),
         "Cannot append to " + path("none/log.txt") + ": No such file or directory"},
        {"a full device", "/dev/full", "Cannot append to /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == "/dev/full" && !fs::exists(c.file)) {
            continue; // a container without the device
        }
        std::string error;
        EXPECT_FALSE(appendToFile(c.file, "data", error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(listing(), "taken");
}
