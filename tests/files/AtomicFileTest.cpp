/*
 * Exercises replaceFile and appendToFile in a temporary folder from the TempFolderTest fixture. It
 * checks the bytes written, the permission bits, the message on failure and, through listing(),
 * that no stray file is left beside the target. Both return an Outcome whose message is empty on
 * success and otherwise reads "Cannot save" or "Cannot append to", then the path and the system's
 * reason. A FileSizeLimit makes writes stop part way, and runAsUnprivilegedUser repeats checks as
 * a user to whom permission bits apply.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "files/AtomicFile.h"
#include "support/FileSizeLimit.h"
#include "support/Unprivileged.h"
#include "tests/support/Succeeded.h"

using namespace quillrow;
using quillrow::testkit::FileSizeLimit;
namespace fs = std::filesystem;

namespace {

// Masks the file-type bits off st_mode, keeping the permission bits with setuid, setgid and
// sticky; a failed stat is reported and yields the zero-initialised mode.
mode_t modeOf(const std::string& file)
{
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

class AtomicFile : public TempFolderTest {};

} // namespace

TEST_F(AtomicFile, ReplaceCreatesANewFileWithTheUsualPermissions)
{
    // Under umask 027 a new file comes out 0640, the mode checked below; the old mask is put back
    // before any assertion can end the test early.
    const mode_t previous = umask(027);
    // The explicit length keeps the NUL byte, and CR LF must come back unchanged, so the bytes go
    // through with no text conversion.
    const Outcome<> saved = replaceFile(path("new.txt"), std::string("a\0b\r\n", 5));
    umask(previous);

    ASSERT_TRUE(testkit::succeeded(saved));
    EXPECT_EQ(readBytes(path("new.txt")), std::string("a\0b\r\n", 5));
    EXPECT_EQ(modeOf(path("new.txt")), 0640u);
    EXPECT_EQ(listing(), "new.txt");
}

TEST_F(AtomicFile, ReplaceOverwritesWholeAndKeepsPermissionBits)
{
    const std::string file = path("old.txt");
    // The old file is longer than the new text, so a leftover tail would show in the bytes read
    // back.
    writeBytes(file, std::string(1000, 'o'));
    ASSERT_EQ(chmod(file.c_str(), 0604), 0);

    ASSERT_TRUE(testkit::succeeded(replaceFile(file, "new\r\n")));
    EXPECT_EQ(readBytes(file), "new\r\n");
    EXPECT_EQ(modeOf(file), 0604u);
    // Empty data is allowed and leaves an empty file, not a missing one.
    ASSERT_TRUE(testkit::succeeded(replaceFile(file, "")));
    EXPECT_EQ(readBytes(file), "");
    EXPECT_EQ(listing(), "old.txt");
}

TEST_F(AtomicFile, ReplaceThroughASymbolicLinkUpdatesItsTarget)
{
    writeBytes(path("real.txt"), "old");
    fs::create_symlink("real.txt", path("link.txt"));

    // The link must survive as a link while its target takes the new bytes; the listing shows no
    // extra file.
    ASSERT_TRUE(testkit::succeeded(replaceFile(path("link.txt"), "new")));
    EXPECT_TRUE(fs::is_symlink(path("link.txt")));
    EXPECT_EQ(readBytes(path("real.txt")), "new");
    EXPECT_EQ(listing(), "link.txt real.txt");
}

TEST_F(AtomicFile, ReplaceWritesInTheWorkingFolderForABareName)
{
    // A name with no folder part is resolved against the working folder, which is restored before
    // the assertions so a failure cannot leave the test inside the temporary folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir_.path());
    const Outcome<> saved = replaceFile("bare.txt", "x");
    fs::current_path(before);

    ASSERT_TRUE(testkit::succeeded(saved));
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
        // Each failure quotes the path as given, followed by the system's reason.
        EXPECT_EQ(replaceFile(c.file, "data").message(), c.error);
    }
    // The file inside the folder that was in the way is untouched, and nothing else was created.
    EXPECT_EQ(readBytes(path("taken/inside.txt")), "keep");
    EXPECT_EQ(listing(), "taken");
}

TEST_F(AtomicFile, ReplaceThatCannotWriteEverythingLeavesTheOldFile)
{
    // A file-size limit makes the write fail part way, as a full disk would.
    const std::string file = path("old.txt");
    writeBytes(file, "old contents");
    Outcome<> written;
    {
        // inForce is asserted so the test cannot pass with no limit at all; the limit ends with
        // the block, before the file is read back.
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.inForce());
        // 1000 bytes exceed the 64-byte limit, so the write stops part way.
        written = replaceFile(file, std::string(1000, 'n'));
    }
    EXPECT_EQ(written.message(), "Cannot save " + file + ": File too large");
    // The old contents survive the failed replace, and no part-written file remains beside it.
    EXPECT_EQ(readBytes(file), "old contents");
    EXPECT_EQ(listing(), "old.txt");
}

namespace {

// A read-only file and a read-only folder refuse every write and keep what they hold.
void expectReadOnlyRefused(const quillrow::testkit::TempDir& dir)
{
    const std::string file = dir.write("readonly.txt", "keep");
    // The file's folder stays writable, yet at 0444 both replace and append are refused and the
    // mode stays 0444.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(replaceFile(file, "new").message(), "Cannot save " + file + ": Permission denied");
    EXPECT_EQ(appendToFile(file, "new").message(), "Cannot append to " + file + ": Permission denied");
    EXPECT_EQ(quillrow::testkit::TempDir::read(file), "keep");
    EXPECT_EQ(modeOf(file), 0444u);

    fs::create_directory(dir.file("locked"));
    const std::string inside = dir.write("locked/other.txt", "keep");
    // A folder at 0555 refuses changes to the files already inside and the creation of new ones.
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
    EXPECT_EQ(replaceFile(inside, "new").message(), "Cannot save " + inside + ": Permission denied");
    // Outcome converts to false on failure; only the failure is checked here.
    EXPECT_FALSE(replaceFile(dir.file("locked/new.txt"), "new"));
    EXPECT_EQ(appendToFile(dir.file("locked/new.txt"), "new").message(),
              "Cannot append to " + dir.file("locked/new.txt") + ": Permission denied");
    EXPECT_EQ(quillrow::testkit::TempDir::read(inside), "keep");
    // Write permission is given back so the folder and its contents can be removed afterwards.
    ASSERT_EQ(chmod(dir.file("locked").c_str(), 0755), 0);
    EXPECT_EQ(dir.listing(), "locked readonly.txt");
    EXPECT_EQ(fs::exists(dir.file("locked/new.txt")), false);
}

} // namespace

TEST_F(AtomicFile, ReadOnlyFilesAndFoldersAreKeptForEveryUser)
{
    // As whoever runs the tests, root included: no write bit means read-only.
    expectReadOnlyRefused(dir_);
    // And as a user whom the system itself refuses.
    quillrow::testkit::runAsUnprivilegedUser([] {
        // The TempDir made inside the lambda belongs to the unprivileged user, who must be able to
        // create and chmod files in it.
        const quillrow::testkit::TempDir dir;
        expectReadOnlyRefused(dir);
    });
}

TEST_F(AtomicFile, AnotherUsersFileInASharedFolderIsNotReplaced)
{
    // Making a file that belongs to someone other than the user who then replaces it needs root.
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file that belongs to another user";
    }
    // A folder everyone may write to, and a file there that only root may write.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
    const std::string file = path("roots.txt");
    writeBytes(file, "keep");
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // file and folder are copied into the lambda, which runs as the unprivileged user; as the
    // folder is 0777, the refusal must come from the file's own 0644.
    quillrow::testkit::runAsUnprivilegedUser([file, folder = dir_.path()] {
        // The folder must be open to this user, or the refusal would prove nothing.
        ASSERT_EQ(access(folder.c_str(), W_OK | X_OK), 0) << "the test folder is out of reach";
        EXPECT_EQ(replaceFile(file, "new").message(), "Cannot save " + file + ": Permission denied");
    });
    // Back as root, the file is unchanged and no temporary was left beside it.
    EXPECT_EQ(readBytes(file), "keep");
    EXPECT_EQ(listing(), "roots.txt");
}

TEST_F(AtomicFile, WhatIsNotARegularFileIsNeverWrittenOrReplaced)
{
    // The FIFO has no reader, so an open for writing could wait or fail; replace and append must
    // refuse it by its type.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0666), 0);
    // A device of our own (the null device's numbers), so that a fault could never
    // replace the machine's /dev/null; only root may make one.
    const bool device = mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    // The link leads to the device when one could be made and to the FIFO otherwise, so a link
    // case runs either way.
    fs::create_symlink(device ? "null" : "pipe", path("link"));
    struct Case {
        const char* name;
        std::string file;
        fs::file_type type;
    };
    std::vector<Case> cases = {{"a FIFO without a reader", path("pipe"), fs::file_type::fifo}};
    if (device) {
        cases.push_back({"a device", path("null"), fs::file_type::character});
        cases.push_back({"a link to a device", path("link"), fs::file_type::character});
    } else {
        cases.push_back({"a link to a FIFO", path("link"), fs::file_type::fifo});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replaceFile(c.file, "data").message(), "Cannot save " + c.file + ": not a regular file");
        EXPECT_EQ(appendToFile(c.file, "data").message(),
                  "Cannot append to " + c.file + ": not a regular file");
        // The node keeps its type, so it was not swapped for a regular file.
        EXPECT_EQ(fs::status(c.file).type(), c.type);
    }
    EXPECT_EQ(listing(), device ? "link null pipe" : "link pipe");
}

TEST_F(AtomicFile, LinksThatLeadNowhereAreFollowedOrRefusedButNeverReplaced)
{
    // The dangling link leads to new.txt, which does not exist yet; the two loop links lead to
    // each other.
    fs::create_symlink("new.txt", path("dangling"));
    fs::create_symlink("loop-b", path("loop-a"));
    fs::create_symlink("loop-a", path("loop-b"));

    // Replacing through the dangling link creates its target and leaves the link in place.
    ASSERT_TRUE(testkit::succeeded(replaceFile(path("dangling"), "made through the link")));
    EXPECT_TRUE(fs::is_symlink(path("dangling")));
    EXPECT_EQ(readBytes(path("new.txt")), "made through the link");

    // A loop of links is refused by both functions with the system's reason, and both links stay
    // links.
    EXPECT_EQ(replaceFile(path("loop-a"), "data").message(),
              "Cannot save " + path("loop-a") + ": Too many levels of symbolic links");
    EXPECT_EQ(appendToFile(path("loop-a"), "data").message(),
              "Cannot append to " + path("loop-a") + ": Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(path("loop-a")));
    EXPECT_TRUE(fs::is_symlink(path("loop-b")));
    EXPECT_EQ(listing(), "dangling loop-a loop-b new.txt");
}

TEST_F(AtomicFile, AppendToAFifoWithAReaderIsRefusedWithoutBlocking)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // O_NONBLOCK keeps this open from waiting for a writer; with a reader present, an append that
    // opened the FIFO could write into it, so the refusal must come from the node's type.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(appendToFile(fifo, "data").message(), "Cannot append to " + fifo + ": not a regular file");
    char byte = 0;
    // With no writer, a non-blocking read returns 0 or fails at once rather than waiting.
    EXPECT_LE(read(reader, &byte, 1), 0); // nothing reached the reader
    close(reader);
}

TEST_F(AtomicFile, AppendCreatesThenAddsToTheEnd)
{
    const std::string file = path("log.txt");
    // The first append creates the file; each later one adds at its end, and an empty append
    // changes nothing.
    ASSERT_TRUE(testkit::succeeded(appendToFile(file, "one\r\n")));
    EXPECT_EQ(readBytes(file), "one\r\n");
    ASSERT_TRUE(testkit::succeeded(appendToFile(file, "two\r\n")));
    ASSERT_TRUE(testkit::succeeded(appendToFile(file, "")));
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
        {"a device", "/dev/full", "Cannot append to /dev/full: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // /dev/full serves only as a character device already on the system; where it is absent
        // the case is skipped.
        if (c.file == "/dev/full" && !fs::exists(c.file)) {
            continue; // a container without the device
        }
        EXPECT_EQ(appendToFile(c.file, "data").message(), c.error);
    }
    EXPECT_EQ(listing(), "taken");
}

TEST_F(AtomicFile, AppendThatFailsPartWayLeavesTheFileAsItWas)
{
    // A file-size limit stops the write part way, as a full disk would.
    const std::string file = path("log.txt");
    writeBytes(file, "old block\r\n");
    // Through a link to a file not there yet: the link stays, the file made for it is empty.
    fs::create_symlink("target.txt", path("link.txt"));
    // The three outcomes are kept so each can be checked after the limit is lifted at the end of
    // the block.
    Outcome<> appended;
    Outcome<> created;
    Outcome<> throughLink;
    {
        const FileSizeLimit limit(64);
        ASSERT_TRUE(limit.inForce());
        appended = appendToFile(file, std::string(1000, 'n'));
        created = appendToFile(path("new.txt"), std::string(1000, 'n'));
        throughLink = appendToFile(path("link.txt"), std::string(1000, 'n'));
    }
    EXPECT_EQ(appended.message(), "Cannot append to " + file + ": File too large");
    // The existing file keeps its old block: a failed append leaves none of the new bytes behind.
    EXPECT_EQ(readBytes(file), "old block\r\n");
    // The listing below holds no new.txt, so a file made by a failed append is removed again,
    // unlike the target made through the link.
    EXPECT_EQ(created.message(), "Cannot append to " + path("new.txt") + ": File too large");
    EXPECT_FALSE(throughLink);
    EXPECT_TRUE(fs::is_symlink(path("link.txt")));
    EXPECT_EQ(readBytes(path("target.txt")), "");
    EXPECT_EQ(listing(), "link.txt log.txt target.txt");
}
