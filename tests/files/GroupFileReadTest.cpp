/*
 * Tests readGroupFile, which reads a header line and then "X, Y" shot lines into the shot arrays
 * of a ProgramState. It adds after the shots already held, up to kMaxShots, marks each stored shot
 * kept and sets gKeptCount to gShotCount. Its GroupReadSummary gives the outcome, whether shots
 * were dropped at the limit, and the shots in the file counted up to its end or first error. Table
 * cases are written to a temporary file and read into a state prefilled with left-overs, so the
 * test can tell which entries were written.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "files/GroupFile.h"
#include "support/Unprivileged.h"
#include "tests/support/Succeeded.h"

using namespace quillrow;

namespace {

using Shots = std::vector<std::pair<double, double>>;

// n shot lines "i.250, -i.500", i from 1, each ended by CR LF.
std::string shotLines(int n)
{
    // With n = 2 the text is "1.250, -1.500\r\n2.250, -2.500\r\n", read back as expectedShots(2).
    std::string text;
    for (int i = 1; i <= n; ++i) {
        text += std::to_string(i) + ".250, -" + std::to_string(i) + ".500\r\n";
    }
    return text;
}

Shots expectedShots(int n)
{
    Shots shots;
    for (int i = 1; i <= n; ++i) {
        // i + 0.25 and -(i + 0.5) are exact in binary, so the shots can be compared with
        // EXPECT_EQ.
        shots.emplace_back(i + 0.25, -(i + 0.5));
    }
    return shots;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::string header;
    Shots shots;
    bool failed;
    // For the limit cases failed is false and the outcome holds no message; kShotLimitMessage here
    // only says that cutAtLimit must be set.
    std::string message; // "" for none; "@" stands for the file's path
};

std::vector<ReadCase> readCases()
{
    const std::string limit = kShotLimitMessage;
    // Line numbers start at 1 for the header, and blank lines are counted.
    const auto notPair = [](int line) {
        return "Cannot read @: line " + std::to_string(line) + " is not a pair of numbers \"X, Y\".";
    };
    // The field is quoted as written, spaces and NUL bytes inside it included, and cut to 30
    // characters plus "..." when longer.
    const auto notNumber = [](int line, const std::string& field) {
        return "Cannot read @: line " + std::to_string(line) + " holds \"" + field +
               "\", which is not a number.";
    };
    // Out of range means a text such as 1e999 or 1e-400 that overflows or underflows a double.
    const auto outOfRange = [](int line, const std::string& field) {
        return "Cannot read @: line " + std::to_string(line) + " holds \"" + field +
               "\", which is out of range.";
    };
    // The distance limit is inclusive: 100000 and -100000.000 are read while -100000.001 is
    // refused, and it is checked even on a lone number before the pairing is judged.
    const auto tooFar = [](int line, const std::string& field) {
        return "Cannot read @: line " + std::to_string(line) + " holds \"" + field +
               "\", which is out of range (more than 100000 from the origin).";
    };
    const auto tooLong = [](int line) {
        return "Cannot read @: line " + std::to_string(line) + " is longer than 65536 characters.";
    };
    // The longest line accepted is 65536 characters; one more is refused as too long.
    const std::string longest(65536, 'h');
    return {
        {"header only", "From C:\\t\\a.qrw\r\n", "From C:\\t\\a.qrw", {}, false, ""},
        {"empty file", "", "", {}, false, ""},
        {"header without line end", "From x", "From x", {}, false, ""},
        {"one shot", "h\r\n1.500,   3.400\r\n", "h", {{1.5, 3.4}}, false, ""},
        {"last line without line end", "h\r\n1, 2\r\n3, 4", "h", {{1, 2}, {3, 4}}, false, ""},
        {"LF line ends", "h\n1.5, 3.4\n-2, 0\n", "h", {{1.5, 3.4}, {-2, 0}}, false, ""},
        {"lone CR line ends",
         "Mac\r1.5, 3.4\r-0.25, 2.33\r2, 1\r",
         "Mac",
         {{1.5, 3.4}, {-0.25, 2.33}, {2, 1}},
         false,
         ""},
        {"lone CR line ends, last line without", "h\r1, 2\r3, 4", "h", {{1, 2}, {3, 4}}, false, ""},
        {"mixed line ends", "h\n1.5, 3.4\r\n-2, 0\r5, 6\n", "h", {{1.5, 3.4}, {-2, 0}, {5, 6}}, false, ""},
        {"CR CR LF is a blank line", "h\r\r\n1, 2\r\r\n", "h", {{1, 2}}, false, ""},
        {"lone CR: line numbers count it", "h\r1, 2\rabc\r", "h", {{1, 2}}, true, notPair(3)},
        {"CR LF across the read buffer",
         longest.substr(1) + "\r\nabc\r\n",
         longest.substr(1),
         {},
         true,
         notPair(2)},
        {"header of the longest length", longest + "\r\n1, 2\r\n", longest, {{1, 2}}, false, ""},
        {"header too long", longest + "h\r\n1, 2\r\n", "", {}, true, tooLong(1)},
        {"no line end at all", std::string(200000, '\0'), "", {}, true, tooLong(1)},
        {"shot line too long",
         "h\r\n1, 2\r\n" + std::string(70000, ' ') + "3, 4\r\n",
         "h",
         {{1, 2}},
         true,
         tooLong(3)},
        {"a comma between two numbers is the separator", "h\r\n1,5\r\n", "h", {{1, 5}}, false, ""},
        {"decimal commas are not numbers", "h\r\n1,5, 2,5\r\n", "h", {}, true, notPair(2)},
        {"32 shots", "h\r\n" + shotLines(32), "h", expectedShots(32), false, ""},
        {"32 shots then blank lines", "h\r\n" + shotLines(32) + "\r\n  \r\n", "h", expectedShots(32), false,
         ""},
        {"33 shots", "h\r\n" + shotLines(33), "h", expectedShots(32), false, limit},
        {"32 shots then a half pair", "h\r\n" + shotLines(32) + "7.5\r\n", "h", expectedShots(32), false,
         limit},
        {"32 shots then junk", "h\r\n" + shotLines(32) + "junk\r\n", "h", expectedShots(32), false, limit},
        {"last line X only", "h\r\n1, 2\r\n1.500\r\n", "h", {{1, 2}}, false, ""},
        {"last line X only, no line end", "h\r\n1, 2\r\n1.500", "h", {{1, 2}}, false, ""},
        {"last line X and comma", "h\r\n1, 2\r\n1.500,\r\n", "h", {{1, 2}}, false, ""},
        {"half pair then blank lines", "h\r\n1, 2\r\n1.500\r\n\r\n \t\r\n", "h", {{1, 2}}, false, ""},
        {"trailing blank lines", "h\r\n1, 2\r\n\r\n\r\n   \r\n", "h", {{1, 2}}, false, ""},
        {"blank lines between shots",
         "h\r\n\r\n1, 2\r\n \t \r\n\r\n3, 4\r\n",
         "h",
         {{1, 2}, {3, 4}},
         false,
         ""},
        {"blank header line", "\r\n1, 2\r\n", "", {{1, 2}}, false, ""},
        {"tabs and spaces around numbers", "h\r\n\t 1.5 \t,\t-2.5 \r\n", "h", {{1.5, -2.5}}, false, ""},
        {"number forms",
         "h\r\n+1.5, -2e1\r\n.5, 5.\r\n1E+2, 25e-1\r\n-0, 007\r\n",
         "h",
         {{1.5, -20}, {0.5, 5}, {100, 2.5}, {0, 7}},
         false,
         ""},
        {"wide X split over two lines",
         "h\r\n-1234.500,\r\n         2.000\r\n10000.000,\r\n         -3.000\r\n",
         "h",
         {{-1234.5, 2}, {10000, -3}},
         false,
         ""},
        {"split pair with blank line between",
         "h\r\n-1234.5,\r\n\r\n  2\r\n5, 6\r\n",
         "h",
         {{-1234.5, 2}, {5, 6}},
         false,
         ""},
        {"non-ASCII header bytes",
         "\xC9t\xE9 \x80\xFF\xC3\xA9 \"q\"\r\n1, 2\r\n",
         "\xC9t\xE9 \x80\xFF\xC3\xA9 \"q\"",
         {{1, 2}},
         false,
         ""},
        {"header keeps tabs and spaces", "  a\tb  \r\n", "  a\tb  ", {}, false, ""},
        {"NUL bytes in a field",
         std::string("h\r\n1\0, 2\r\n", 10),
         "h",
         {},
         true,
         notNumber(2, std::string("1\0", 2))},
        {"bad line", "h\r\n1, 2\r\n3, 4\r\nabc\r\n5, 6\r\n", "h", {{1, 2}, {3, 4}}, true, notPair(4)},
        {"bad X field", "h\r\n1, 2\r\nx1, 4\r\n5, 6\r\n", "h", {{1, 2}}, true, notNumber(3, "x1")},
        {"bad Y field", "h\r\n\r\n1, 2\r\n3, 4.5.6\r\n", "h", {{1, 2}}, true, notNumber(4, "4.5.6")},
        {"trailing junk after number", "h\r\n1.5abc, 2\r\n", "h", {}, true, notNumber(2, "1.5abc")},
        {"nan", "h\r\nnan, 2\r\n", "h", {}, true, notNumber(2, "nan")},
        {"infinity", "h\r\n1, inf\r\n", "h", {}, true, notNumber(2, "inf")},
        {"hexadecimal", "h\r\n0x10, 2\r\n", "h", {}, true, notNumber(2, "0x10")},
        {"too large for a double", "h\r\n1, 2\r\n1e999, 2\r\n", "h", {{1, 2}}, true, outOfRange(3, "1e999")},
        {"too small for a double", "h\r\n1, 1e-400\r\n", "h", {}, true, outOfRange(2, "1e-400")},
        {"far from any target", "h\r\n1e200, 0\r\n-1e200, 0\r\n", "h", {}, true, tooFar(2, "1e200")},
        {"Y far from any target", "h\r\n0, -100000.001\r\n", "h", {}, true, tooFar(2, "-100000.001")},
        {"split Y far from any target", "h\r\n-1234.5,\r\n  1e6\r\n", "h", {}, true, tooFar(3, "1e6")},
        {"lone number far away in the middle", "h\r\n2e5\r\n1, 2\r\n", "h", {}, true, tooFar(2, "2e5")},
        {"the largest coordinates", "h\r\n100000, -100000.000\r\n", "h", {{100000, -100000}}, false, ""},
        {"space inside a number", "h\r\n- 1, 2\r\n", "h", {}, true, notNumber(2, "- 1")},
        {"bare exponent", "h\r\n1e, 2\r\n", "h", {}, true, notNumber(2, "1e")},
        {"long bad field is shortened",
         "h\r\n" + std::string(40, 'z') + ", 1\r\n",
         "h",
         {},
         true,
         "Cannot read @: line 2 holds \"" + std::string(30, 'z') + "...\", which is not a number."},
        {"three numbers", "h\r\n1, 2, 3\r\n", "h", {}, true, notPair(2)},
        {"missing X", "h\r\n1, 2\r\n, 3\r\n", "h", {{1, 2}}, true, notPair(3)},
        {"lone number in the middle", "h\r\n1, 2\r\n7\r\n\r\n3, 4\r\n", "h", {{1, 2}}, true, notPair(3)},
        {"split pair followed by a pair",
         "h\r\n-1234.5,\r\n1, 2\r\n",
         "h",
         {},
         true,
         "Cannot read @: line 3 should hold only the Y of the shot on line 2."},
        {"split pair followed by a word", "h\r\n-1234.5,\r\nabc\r\n", "h", {}, true, notNumber(3, "abc")},
    };
}

std::string withPath(std::string message, const std::string& path)
{
    // Only the first @ is replaced; each expected message holds at most one.
    const size_t at = message.find('@');
    if (at != std::string::npos) {
        message.replace(at, 1, path);
    }
    return message;
}

class GroupFileRead : public TempFolderTest {};

} // namespace

TEST_F(GroupFileRead, ReadsTheTableOfFiles)
{
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        // One file name is reused, each case overwriting the bytes of the last.
        const std::string file = path("g.qrw");
        writeBytes(file, c.bytes);

        ProgramState g;
        // Left-overs of an earlier group: index 32 must never be written.
        g.gShotX.fill(99);
        g.gShotY.fill(99);
        g.gShotFlag.fill('f');
        // gKeptCount starts at 5 so the test sees it recounted, down to 0 for a file with no
        // shots.
        g.gKeptCount = 5;
        std::string header = "old header";

        const GroupReadSummary result = readGroupFile(file, g, header);

        EXPECT_EQ(header, c.header);
        // !outcome is true on failure; the limit cases count as success.
        EXPECT_EQ(!result.outcome, c.failed);
        EXPECT_EQ(result.outcome.message(), c.failed ? withPath(c.message, file) : "");
        // Only a file with shots beyond the limit was read in part.
        EXPECT_EQ(result.cutAtLimit, c.message == kShotLimitMessage);
        ASSERT_EQ(g.gShotCount, static_cast<int>(c.shots.size()));
        EXPECT_EQ(g.gKeptCount, g.gShotCount);
        for (size_t i = 0; i < c.shots.size(); ++i) {
            EXPECT_EQ(g.gShotX[i], c.shots[i].first) << "shot " << i;
            EXPECT_EQ(g.gShotY[i], c.shots[i].second) << "shot " << i;
            EXPECT_EQ(g.gShotFlag[i], kKept) << "shot " << i;
        }
        // Entries past the shots read keep the fill, even after a failure part way, while the
        // shots before a bad line stay stored.
        for (size_t i = c.shots.size(); i < kShotArraySize; ++i) {
            EXPECT_EQ(g.gShotX[i], 99) << "entry " << i;
            EXPECT_EQ(g.gShotFlag[i], 'f') << "entry " << i;
        }
    }
}

TEST_F(GroupFileRead, AddsAfterTheShotsAlreadyHeldAndKeepsToTheLimit)
{
    const std::string file = path("g.qrw");
    writeBytes(file, "h\r\n" + shotLines(3));
    ProgramState g;
    // With 30 shots held, only two of the file's three fit, at indexes 30 and 31, while
    // shotsInFile still reports 3.
    g.gShotCount = 30;
    std::string header;

    const GroupReadSummary result = readGroupFile(file, g, header);

    EXPECT_TRUE(testkit::succeeded(result.outcome));
    EXPECT_TRUE(result.cutAtLimit);
    EXPECT_EQ(result.shotsInFile, 3);
    EXPECT_EQ(g.gShotCount, 32);
    EXPECT_EQ(g.gKeptCount, 32);
    EXPECT_EQ(g.gShotX[30], 1.25);
    EXPECT_EQ(g.gShotY[31], -2.5);
    // Index 32 keeps the zero that ProgramState starts with.
    EXPECT_EQ(g.gShotFlag[32], '\0');
}

TEST_F(GroupFileRead, CountsTheShotsOfTheWholeFile)
{
    const struct {
        const char* name;
        std::string bytes;
        int shotsInFile;
    } cases[] = {
        {"header only", "h\r\n", 0},
        {"3 shots", "h\r\n" + shotLines(3), 3},
        {"32 shots", "h\r\n" + shotLines(32), 32},
        {"40 shots", "h\r\n" + shotLines(40), 40},
        {"40 shots, blank lines, a split pair and a half pair",
         "h\r\n" + shotLines(36) + "\r\n1, 2\r\n \r\n-1234.5,\r\n\r\n 2\r\n3, 4\r\n5, 6\r\n7\r\n", 40},
        {"33 shots, then junk, then more", "h\r\n" + shotLines(33) + "junk\r\n" + shotLines(5), 33},
        {"32 shots, then a lone number and a pair", "h\r\n" + shotLines(32) + "7\r\n1, 2\r\n", 32},
        // Far more than one read of the file.
        {"5000 shots", "h\r\n" + shotLines(5000), 5000},
        {"a bad line after two shots", "h\r\n1, 2\r\n3, 4\r\nabc\r\n5, 6\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("g.qrw");
        writeBytes(file, c.bytes);
        ProgramState g;
        std::string header;
        const GroupReadSummary result = readGroupFile(file, g, header);
        EXPECT_EQ(result.shotsInFile, c.shotsInFile);
        // gShotCount never exceeds kMaxShots, however many shots the file holds.
        EXPECT_EQ(g.gShotCount, std::min(c.shotsInFile, kMaxShots));
    }
}

TEST_F(GroupFileRead, ReportsFilesThatCannotBeOpened)
{
    ASSERT_EQ(mkfifo(path("pipe.qrw").c_str(), 0644), 0);
    // The link is made from path(), so it leads to the FIFO by an absolute name.
    std::filesystem::create_symlink(path("pipe.qrw"), path("link.qrw"));
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"missing file", path("none.qrw"), "Cannot open " + path("none.qrw") + ": No such file or directory"},
        {"missing folder", path("no/g.qrw"),
         "Cannot open " + path("no/g.qrw") + ": No such file or directory"},
        {"a folder", dir_.path(), "Cannot open " + dir_.path() + ": Is a directory"},
        // Neither may block: a FIFO without a writer would wait for ever.
        {"a FIFO", path("pipe.qrw"), "Cannot open " + path("pipe.qrw") + ": not a regular file"},
        {"a link to a FIFO", path("link.qrw"), "Cannot open " + path("link.qrw") + ": not a regular file"},
        {"an endless device", "/dev/zero", "Cannot open /dev/zero: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramState g;
        std::string header = "old";
        const GroupReadSummary result = readGroupFile(c.file, g, header);
        EXPECT_EQ(result.outcome.message(), c.message);
        // A file that cannot be opened adds no shots and leaves the counts at zero.
        EXPECT_EQ(g.gShotCount, 0);
        EXPECT_EQ(g.gKeptCount, 0);
    }
}

TEST(GroupFileReadPermission, ReportsAFileWithoutReadPermission)
{
    // Run as an unprivileged user because root reads a file whatever its permission bits; the
    // TempDir made inside belongs to that user.
    quillrow::testkit::runAsUnprivilegedUser([] {
        quillrow::testkit::TempDir dir;
        const std::string file = dir.write("locked.qrw", "h\r\n1, 2\r\n");
        // perms::none clears every permission bit, the owner's read bit included.
        std::filesystem::permissions(file, std::filesystem::perms::none);
        ProgramState g;
        std::string header;
        const GroupReadSummary result = readGroupFile(file, g, header);
        EXPECT_EQ(result.outcome.message(), "Cannot open " + file + ": Permission denied");
        EXPECT_EQ(g.gShotCount, 0);
    });
}
