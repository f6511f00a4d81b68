#include <gtest/gtest.h>

#include <sstream>

#include "app/ReportTool.h"
#include "support/RecordingCanvas.h"
#include "support/TempDir.h"

using namespace quillrow;
using quillrow::testing::RecordingCanvas;
using quillrow::testing::TempDir;

TEST(ReportArguments, ParsesOptionsAndFiles)
{
    const auto parsed =
        parseReportArguments({"--cm", "a.qrw", "--bmp", "out.bmp", "--open-only", "--", "--b.qrw"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed));
    const auto& options = std::get<ReportOptions>(parsed);
    EXPECT_TRUE(options.centimetres);
    EXPECT_TRUE(options.openOnly);
    EXPECT_EQ(options.bitmapPath, "out.bmp");
    EXPECT_EQ(options.files, (std::vector<std::string>{"a.qrw", "--b.qrw"}));

    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parseReportArguments({"--help"})));
    const std::vector<std::vector<std::string>> wrong = {{}, {"--cm"}, {"--bmp"}, {"--colour", "a.qrw"}};
    for (const auto& args : wrong) {
        EXPECT_TRUE(std::holds_alternative<UsageError>(parseReportArguments(args))) << args.size();
    }
}

class ReportToolTest : public ::testing::Test {
protected:
    int run(ReportOptions options)
    {
        const BitmapSaver saver = [this](const std::string& path, std::string&) {
            savedBitmap = path;
            return true;
        };
        return runReport(options, canvas, saver, out, err);
    }

    TempDir dir;
    RecordingCanvas canvas;
    std::ostringstream out;
    std::ostringstream err;
    std::string savedBitmap;
};

TEST_F(ReportToolTest, PrintsTheFinalReportOfEachFile)
{
    const std::string ten =
        dir.write("ten.qrw", "Ten\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n"
                             "0,0\r\n1,0\r\n");
    const std::string three = dir.write("three.qrw", "Three\r\n0, 0\r\n1, 0\r\n0, 1\r\n");
    ReportOptions options;
    options.files = {ten, three};
    options.bitmapPath = dir.file("t.bmp");
    EXPECT_EQ(run(options), 0);
    EXPECT_EQ(out.str(), "***********************************\r\n"
                         "file : " +
                             ten +
                             "\r\n"
                             "Ten\r\n"
                             "Number of Shots: 10\r\n"
                             "Number of Fliers: 1\r\n"
                             "Group Size: 0.000 in.\r\n"
                             "Average Radius: 0.000 in.\r\n"
                             "Radius Standard Deviation: 0.000 in.\r\n"
                             "Group Center: (0.000, 0.000)\r\n"
                             "***********************************\r\n"
                             "file : " +
                             three +
                             "\r\n"
                             "Three\r\n"
                             "Number of Shots: 3\r\n"
                             "Number of Fliers: 0\r\n"
                             "Group Size: 1.414 in.\r\n"
                             "Average Radius: 0.654 in.\r\n"
                             "Radius Standard Deviation: 0.158 in.\r\n"
                             "Group Center: (0.333, 0.333)\r\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(savedBitmap, dir.file("t.bmp"));
}

TEST_F(ReportToolTest, CentimetresAndOpenOnly)
{
    const std::string ten =
        dir.write("ten.qrw", "Ten\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n0,0\r\n"
                             "0,0\r\n1,0\r\n");
    ReportOptions options;
    options.files = {ten};
    options.centimetres = true;
    options.openOnly = true;
    EXPECT_EQ(run(options), 0);
    EXPECT_NE(out.str().find("Number of Fliers: 0\r\nGroup Size: 1.000 cm\r\n"), std::string::npos);
    EXPECT_NE(out.str().find("Group Center: (0.100, 0.000)\r\n"), std::string::npos);
}

TEST_F(ReportToolTest, UnreadableFilesAndBitmapsFailWithAMessageEach)
{
    const std::string good = dir.write("good.qrw", "Good\r\n1, 1\r\n2, 2\r\n");
    ReportOptions options;
    options.files = {dir.file("missing.qrw"), "scan.bmp", good};
    EXPECT_EQ(run(options), 1);
    EXPECT_NE(err.str().find("quillrow-report: Cannot open " + dir.file("missing.qrw")), std::string::npos);
    EXPECT_NE(err.str().find("quillrow-report: scan.bmp"), std::string::npos);
    EXPECT_NE(out.str().find("file : " + good + "\r\n"), std::string::npos);
    EXPECT_EQ(out.str().find("missing"), std::string::npos);
}

TEST_F(ReportToolTest, AFailedBitmapSaveIsAnError)
{
    const std::string good = dir.write("good.qrw", "Good\r\n1, 1\r\n2, 2\r\n");
    ReportOptions options;
    options.files = {good};
    options.bitmapPath = "x.bmp";
    const BitmapSaver failing = [](const std::string&, std::string& error) {
        error = "Cannot save x.bmp: No such file or directory";
        return false;
    };
    EXPECT_EQ(runReport(options, canvas, failing, out, err), 1);
    EXPECT_EQ(err.str(), "quillrow-report: Cannot save x.bmp: No such file or directory\n");
}
