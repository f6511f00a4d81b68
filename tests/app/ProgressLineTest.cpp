#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "app/ProgressLine.h"

using namespace quillrow;

namespace {

// What blanks a progress line of width characters. Built by appending: GCC 12's Release
// build warns, wrongly, of an overlapping copy in "\r" + std::string(...) + "\r".
std::string blankLine(size_t width)
{
    std::string blank = "\r";
    blank.append(width, ' ');
    blank += '\r';
    return blank;
}

} // namespace

TEST(ReportProgress, ShownOnATerminalForManyFilesAtMostTenTimesASecond)
{
    using std::chrono::milliseconds;
    const std::chrono::steady_clock::time_point t0{};
    const std::string blank = blankLine(std::string("50/500 files").size());

    ProgressLine line(500, true);
    ASSERT_TRUE(line.active());
    EXPECT_EQ(line.clear(), "") << "nothing on the line yet";
    const struct {
        int done;
        milliseconds at;
        std::optional<std::string> shown;
    } steps[] = {
        {0, milliseconds(0), "\r0/500 files"},     {1, milliseconds(40), std::nullopt},
        {2, milliseconds(99), std::nullopt},       {3, milliseconds(100), "\r3/500 files"},
        {50, milliseconds(250), "\r50/500 files"}, {51, milliseconds(300), std::nullopt},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(line.update(step.done, t0 + step.at), step.shown) << step.done;
    }
    // Blanks the longest text written, once.
    EXPECT_EQ(line.clear(), blank);
    EXPECT_EQ(line.clear(), "");
    EXPECT_EQ(line.update(60, t0 + milliseconds(340)), std::nullopt);
    EXPECT_EQ(line.update(61, t0 + milliseconds(350)), "\r61/500 files");

    for (const auto& [files, terminal] : {std::pair{500, false}, std::pair{49, true}, std::pair{0, true}}) {
        ProgressLine quiet(files, terminal);
        EXPECT_FALSE(quiet.active()) << files;
        EXPECT_EQ(quiet.update(0, t0), std::nullopt);
        EXPECT_EQ(quiet.clear(), "");
    }
    EXPECT_TRUE(ProgressLine(50, true).active());
}

// The streams a run writes on: with the line active, err always clears it first, and out
// only when it shows on the same terminal; the line is cleared when the streams go.
TEST(ReportProgress, TheStreamsClearTheLineBeforeTheirTextAndAtTheEnd)
{
    const std::string blank = blankLine(std::string("0/50 files").size());
    for (const bool reportsOnTerminal : {false, true}) {
        SCOPED_TRACE(reportsOnTerminal);
        std::ostringstream terminal; // err, and out too when the reports show on the terminal
        std::ostringstream file;
        std::ostream& realOut = reportsOnTerminal ? static_cast<std::ostream&>(terminal) : file;
        {
            ProgressStreams streams(50, true, reportsOnTerminal, realOut, terminal);
            streams.show(0);
            EXPECT_EQ(terminal.str(), "\r0/50 files");
            streams.out() << "report";
            EXPECT_EQ(terminal.str(), reportsOnTerminal ? "\r0/50 files" + blank + "report" : "\r0/50 files");
            streams.err() << "message\n";
            const std::string shown = reportsOnTerminal ? "\r0/50 files" + blank + "report" + "message\n"
                                                        : "\r0/50 files" + blank + "message\n";
            EXPECT_EQ(terminal.str(), shown);
        }
        EXPECT_EQ(file.str(), reportsOnTerminal ? "" : "report");
    }

    // The line ends blanked when the streams go, also when nothing else was written.
    std::ostringstream out;
    std::ostringstream err;
    {
        ProgressStreams streams(50, true, false, out, err);
        streams.show(0);
    }
    EXPECT_EQ(err.str(), "\r0/50 files" + blank);

    // Off the terminal, or for few files, the streams are the real ones and nothing else is written.
    for (const auto& [files, terminal] : {std::pair{50, false}, std::pair{49, true}}) {
        std::ostringstream quietOut;
        std::ostringstream quietErr;
        {
            ProgressStreams streams(files, terminal, true, quietOut, quietErr);
            EXPECT_EQ(&streams.out(), &quietOut);
            EXPECT_EQ(&streams.err(), &quietErr);
            streams.show(0);
            streams.err() << "message\n";
        }
        EXPECT_EQ(quietErr.str(), "message\n") << files;
    }
}
