#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "core/NumberFormat.h"
#include "files/GroupFile.h"
#include "tests/support/Succeeded.h"

using namespace quillrow;

TEST(GroupFileShotLine, LaysOutXCommaAndYFromTheTenthCharacter)
{
    const struct {
        double x;
        double y;
        const char* line;
    } cases[] = {
        {1.5, 3.4, "1.500,   3.400\r\n"},
        {-0.25, 2.33, "-0.250,  2.330\r\n"},
        {12.3456, -3.21, "12.346,  -3.210\r\n"},
        {-123.456, 0.123, "-123.456,0.123\r\n"},
        {0, 0, "0.000,   0.000\r\n"},             // Y is written even when it is 0
        {-0.0004, -0.0, "0.000,   0.000\r\n"},    // never "-0.000"
        {1.0625, -1.0625, "1.063,   -1.063\r\n"}, // exact ties go away from zero
        {0.0005, 2.0005, "0.001,   2.001\r\n"},   // stored just above the tie
        {9999.999, 1, "9999.999,1.000\r\n"},      // widest X that stays on one line
        {-999.999, 1, "-999.999,1.000\r\n"},
        {0, -12345.5, "0.000,   -12345.500\r\n"}, // a wide Y never splits
        {-1000, 2.5, "-1000.000,\r\n         2.500\r\n"},
        {10000, -3, "10000.000,\r\n         -3.000\r\n"},
        {9999.99951, 1, "10000.000,\r\n         1.000\r\n"}, // rounding makes X wide
        {-999.9999, 0, "-1000.000,\r\n         0.000\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatShotLine(c.x, c.y), c.line) << "x " << c.x << " y " << c.y;
    }
}

TEST(GroupFileText, WritesTheHeaderThenEveryHeldShotInIndexOrder)
{
    ProgramState g;
    EXPECT_EQ(groupFileText(g, "C:\\t\\a.bmp"), "From C:\\t\\a.bmp\r\n");

    g.gShotCount = 3;
    g.gShotX = {1.5, -0.25, -1234.5, 42};
    g.gShotY = {3.4, 2.33, 0.5, 42};
    g.gShotFlag = {'k', 'f', 'k', 'k'}; // a flier is written like any shot; index 3 is not held
    EXPECT_EQ(groupFileText(g, "/t/a.qrw"), "From /t/a.qrw\r\n"
                                            "1.500,   3.400\r\n"
                                            "-0.250,  2.330\r\n"
                                            "-1234.500,\r\n"
                                            "         0.500\r\n");
}

namespace {
class GroupFileWrite : public TempFolderTest {};
} // namespace

TEST_F(GroupFileWrite, WritesAndReplacesTheFileByteForByte)
{
    const std::string file = path("g.qrw");
    writeBytes(file, std::string(500, 'x')); // longer than the new file: nothing of it may remain
    ProgramState g;
    g.gShotCount = 2;
    g.gShotX = {1.5, 12.3456};
    g.gShotY = {3.4, -3.21};

    ASSERT_TRUE(testkit::succeeded(writeGroupFile(file, file, g)));
    EXPECT_EQ(readBytes(file), "From " + file + "\r\n1.500,   3.400\r\n12.346,  -3.210\r\n");
    EXPECT_EQ(listing(), "g.qrw");
}

TEST_F(GroupFileWrite, ReportsAFileThatCannotBeWritten)
{
    const std::string file = path("missing/g.qrw");
    ProgramState g;
    EXPECT_EQ(writeGroupFile(file, file, g).message(), "Cannot save " + file + ": No such file or directory");
}

namespace {
// The number a text stands for, read by the standard library in the classic locale: a
// check of the program's own reader that does not go through it.
double readIndependently(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    EXPECT_TRUE(in.eof() && !in.fail()) << text;
    return value;
}
} // namespace

TEST_F(GroupFileWrite, ReadsBackWhatItWrote)
{
    ProgramState g;
    const std::vector<std::pair<double, double>> shots = {
        {1.5, 3.4},   {-0.25, 2.33},   {12.3456, -3.21},  {-123.456, 0.123},    {0, 0},
        {-1000, 2.5}, {12345.678, -9}, {0.0005, -0.0004}, {9999.999, -999.999},
    };
    for (size_t i = 0; i < shots.size(); ++i) {
        g.gShotX[i] = shots[i].first;
        g.gShotY[i] = shots[i].second;
        g.gShotFlag[i] = i % 2 == 0 ? kKept : kFlier; // as after Identify Fliers
    }
    g.gShotCount = static_cast<int16_t>(shots.size());
    const std::string file = path("round.qrw");
    // A line break in the name must not split the header: the file would not read back.
    ASSERT_TRUE(testkit::succeeded(writeGroupFile(file, "C:\\scans\\target\r\n1.bmp", g)));

    ProgramState back;
    std::string header;
    const GroupReadSummary result = readGroupFile(file, back, header);

    EXPECT_TRUE(testkit::succeeded(result.outcome));
    EXPECT_FALSE(result.cutAtLimit);
    EXPECT_EQ(header, "From C:\\scans\\target  1.bmp");
    ASSERT_EQ(back.gShotCount, g.gShotCount);
    EXPECT_EQ(back.gKeptCount, g.gShotCount);
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(back.gShotX[i], readIndependently(formatFixed3(shots[i].first))) << "shot " << i;
        EXPECT_EQ(back.gShotY[i], readIndependently(formatFixed3(shots[i].second))) << "shot " << i;
        EXPECT_EQ(back.gShotFlag[i], kKept) << "shot " << i;
    }
    // A second round gives the same bytes.
    const std::string again = path("again.qrw");
    ASSERT_TRUE(testkit::succeeded(writeGroupFile(again, "C:\\scans\\target\r\n1.bmp", back)));
    EXPECT_EQ(readBytes(again), readBytes(file));
}
