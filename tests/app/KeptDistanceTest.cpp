/*
 * Tests how the kept distance and its unit reach the configuration file. keptDistanceFileText
 * renders an [ExtendedStatistics] section holding both values, escaped the way the configuration
 * format expects. A DistanceKeeper starts from the value read at start-up and records changes in
 * memory. It writes only on sync, and only when the value differs from what it last wrote. A
 * failed write is reported once through the UI with an exclamation icon, and is not reported again
 * until the distance changes.
 */
#include "app/KeptDistance.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;
using testkit::TempDir;
namespace fs = std::filesystem;

TEST(KeptDistance, FileTextEscapesEachValueAsTheConfigurationFormatDoes)
{
    // Values with a leading or trailing space, or a comma, equals sign or semicolon, are quoted.
    // Quotes and backslashes are escaped with a backslash, a leading @ is doubled, control bytes
    // become C-style escapes, and bytes above 127 pass through unchanged.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"", "distance="},
        {"100", "distance=100"},
        {"1000.5 yd", "distance=1000.5 yd"},
        {" 100", "distance=\" 100\""},
        {"100 ", "distance=\"100 \""},
        {"1,5", "distance=\"1,5\""},
        {"a=b;c", "distance=\"a=b;c\""},
        {"say \"far\" \\ there", "distance=say \\\"far\\\" \\\\ there"},
        {"@far", "distance=@@far"},
        {"tab\there\r\n", "distance=tab\\there\\r\\n"},
        {"\x01\x31\x1fx", "distance=\\x1\\x31\\x1fx"},
        {"caf\xc3\xa9", "distance=caf\xc3\xa9"},
    };
    // In the \x01 case the following '1' is also written as \x31, so it cannot be read as a
    // further digit of \x1. The 'x' after \x1f is not a hex digit and stays as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(keptDistanceFileText({c.text, "m"}),
                  "[ExtendedStatistics]\n" + std::string(c.line) + "\ndistanceUnit=m\n");
    }
    // A literal cannot hold an inner NUL, so the three-byte string is built with an explicit
    // length. The NUL becomes \0, and the '1' after it becomes \x31 so it does not run into that
    // escape.
    EXPECT_EQ(keptDistanceFileText({std::string("0\0\x31", 3), "yd"}),
              "[ExtendedStatistics]\ndistance=0\\0\\x31\ndistanceUnit=yd\n");
}

TEST(KeptDistance, WrittenOnlyWhenAskedAndOnlyWhenChanged)
{
    TempDir dir;
    ScriptedUi ui;
    const std::string path = dir.file("config/Quillrow/Quillrow.conf");
    DistanceKeeper keeper(path, {"300", "m"}, ui);

    // Right after construction the value equals what was read, so sync writes nothing.
    keeper.sync(); // as read: nothing to write
    EXPECT_FALSE(fs::exists(path));

    // Changes stay in memory until a sync; only the latest value, 30 yd, reaches the file.
    keeper.change({"3", "yd"});
    keeper.change({"30", "yd"});
    EXPECT_FALSE(fs::exists(path));
    // The missing config/Quillrow folders are created before the write.
    keeper.sync(); // the folder is made
    EXPECT_EQ(TempDir::read(path), "[ExtendedStatistics]\ndistance=30\ndistanceUnit=yd\n");

    // The keeper remembers what it last wrote, not what is on disk, so deleting the file does not
    // cause a rewrite.
    fs::remove(path);
    keeper.sync(); // written already
    EXPECT_FALSE(fs::exists(path));
    // 300 m is the start-up value, yet it differs from the 30 yd last written, so it counts as a
    // change.
    keeper.change({"300", "m"});
    keeper.sync();
    EXPECT_EQ(TempDir::read(path), "[ExtendedStatistics]\ndistance=300\ndistanceUnit=m\n");
    EXPECT_TRUE(ui.messages.empty());
}

TEST(KeptDistance, AFailedWriteIsShownOnceUntilTheDistanceChanges)
{
    TempDir dir;
    ScriptedUi ui;
    const std::string path = dir.file("Quillrow.conf");
    // A directory at the file's path makes every write fail with "Is a directory" until it is
    // removed.
    fs::create_directory(path); // a folder where the file should be
    DistanceKeeper keeper(path, {}, ui);
    keeper.change({"100", "yd"});

    // Two syncs in a row, as at window close and program exit, produce a single message.
    keeper.sync(); // the window closing
    keeper.sync(); // the program ending
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cannot save " + path + ": Is a directory");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);

    // A new value clears the reported failure, so the next failing sync shows its message again.
    keeper.change({"200", "yd"});
    keeper.sync();
    EXPECT_EQ(ui.messages.size(), 2u);

    // Once the fault is gone the next sync writes.
    fs::remove(path);
    // The value that failed is still unwritten, so the sync after the fault is cleared writes it
    // without any message.
    keeper.sync();
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(TempDir::read(path), "[ExtendedStatistics]\ndistance=200\ndistanceUnit=yd\n");
}

} // namespace
} // namespace quillrow
