#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/HelpTexts.h"
#include "app/ReportTool.h"
#include "files/GroupFile.h"
#include "support/RecordingCanvas.h"
#include "support/RecordingPage.h"
#include "support/TempDir.h"

using namespace quillrow;
using quillrow::testkit::PageRecord;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::RecordingPage;
using quillrow::testkit::TempDir;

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
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"--cm"}, {"--bmp"}, {"--colour", "a.qrw"}, {"a.qrw", ""}, {"--bmp", "", "a.qrw"}, {"--", ""}};
    for (const auto& args : wrong) {
        EXPECT_TRUE(std::holds_alternative<UsageError>(parseReportArguments(args))) << args.size();
    }
}

TEST(ReportArguments, VersionNamesTheVersionThatAboutShows)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"a.qrw", "--version"}, {"--version", "--colour"}}) {
        EXPECT_TRUE(std::holds_alternative<VersionRequested>(parseReportArguments(args))) << args[0];
    }
    const auto afterEnd = parseReportArguments({"--", "--version"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(afterEnd));
    EXPECT_EQ(std::get<ReportOptions>(afterEnd).files, std::vector<std::string>{"--version"});

    const std::string about = kAboutText;
    const size_t v = about.rfind(" - V");
    ASSERT_NE(v, std::string::npos) << about;
    EXPECT_EQ(reportVersion(), "quillrow-report " + about.substr(v + 4) + "\n");
    EXPECT_NE(std::string(reportUsage()).find("--version"), std::string::npos);
}

TEST(ReportOutputs, APictureNameMustEndInBmpAndBeNoInput)
{
    TempDir dir;
    const std::string a = dir.write("a.qrw", "A\r\n1, 1\r\n");
    const std::string scan = dir.write("scan.bmp", "BM");
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_hard_link(a, dir.file("a-link.bmp"));
    std::filesystem::create_symlink(scan, dir.file("sub/scan-link.BMP"));
    std::filesystem::create_directory(dir.file("folder.bmp"));
    ASSERT_EQ(mkfifo(dir.file("pipe.bmp").c_str(), 0644), 0);
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::string picture;
        std::string problem; // "" when the names are accepted
    } cases[] = {
        {"a new bitmap", {a}, dir.file("out.bmp"), ""},
        {"upper case", {a}, dir.file("OUT.BMP"), ""},
        {"mixed case", {a}, dir.file("out.Bmp"), ""},
        {"an existing bitmap that is no input", {a}, scan, ""},
        {"the shell's expansion of *.qrw",
         {dir.file("b.qrw")},
         a,
         "--bmp " + a + ": the name must end in \".bmp\""},
        {"no extension",
         {a},
         dir.file("out"),
         "--bmp " + dir.file("out") + ": the name must end in \".bmp\""},
        {"a longer extension", {a}, "out.bmp.txt", "--bmp out.bmp.txt: the name must end in \".bmp\""},
        {"the input itself",
         {scan},
         scan,
         "--bmp " + scan + " is the input file " + scan + ": it would be overwritten"},
        {"the input spelt another way",
         {a, scan},
         dir.file("sub/../scan.bmp"),
         "--bmp " + dir.file("sub/../scan.bmp") + " is the input file " + scan + ": it would be overwritten"},
        {"a hard link to an input",
         {a},
         dir.file("a-link.bmp"),
         "--bmp " + dir.file("a-link.bmp") + " is the input file " + a + ": it would be overwritten"},
        {"a symbolic link to an input",
         {scan},
         dir.file("sub/scan-link.BMP"),
         "--bmp " + dir.file("sub/scan-link.BMP") + " is the input file " + scan +
             ": it would be overwritten"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportOptions options;
        options.files = c.files;
        options.bitmapPath = c.picture;
        const auto problem = checkReportOutputs(options);
        EXPECT_EQ(problem ? problem->message : "", c.problem);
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
    options.files = {dir.file("missing.qrw"), "scan.bmp", "photo.JPG", good};
    EXPECT_EQ(run(options), 1);
    EXPECT_EQ(err.str(), "quillrow-report: Cannot open " + dir.file("missing.qrw") +
                             ": No such file or directory\n"
                             "quillrow-report: scan.bmp: a scanned target: mark its shots in Quillrow's "
                             "Shot Scanner first\n"
                             "quillrow-report: photo.JPG: a scanned target: mark its shots in Quillrow's "
                             "Shot Scanner first\n");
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

TEST_F(ReportToolTest, EveryMessageNamesItsFileOnOneLine)
{
    // A file called "N" is named in no message, though "No shot file opened!" holds an N.
    const std::string headerOnly = dir.write("N", "Header only\r\n");
    const std::string strange = dir.write("new\nline\x1b[31m.qrw", "x\r\nabc\r\n");
    std::string lines = "M\r\n";
    for (int i = 0; i < 33; ++i) {
        lines += std::to_string(i % 4) + ", 2\r\n";
    }
    const std::string many = dir.write("many.qrw", lines);
    ReportOptions options;
    options.files = {headerOnly, strange, many};
    EXPECT_EQ(run(options), 1);
    const std::string noShots = "quillrow-report: " + headerOnly + ": No shot file opened!\n";
    const std::string escaped = dir.file("new\\x0Aline\\x1B[31m.qrw");
    EXPECT_EQ(err.str(), noShots + "quillrow-report: Cannot read " + escaped +
                             ": line 2 is not a pair of numbers \"X, Y\".\n"
                             "quillrow-report: " +
                             many + ": " + kShotLimitMessage + "\n");
    EXPECT_NE(out.str().find("Number of Shots: 32\r\n"), std::string::npos);
}

TEST_F(ReportToolTest, AFileWithoutShotsFailsOnceAndShotsOnOnePointAreNoFault)
{
    const struct {
        const char* name;
        std::string bytes;
        int status;
        std::string message; // "" for none
    } cases[] = {
        {"empty", "", 1, "No shot file opened!"},
        {"header only", "Header only\r\n", 1, "No shot file opened!"},
        {"blank lines only", "H\r\n\r\n  \r\n", 1, "No shot file opened!"},
        {"one shot", "One\r\n1.5, 2\r\n", 0, ""},
        {"every shot through one hole", "Hole\r\n2, 2\r\n2, 2\r\n2, 2\r\n", 0, ""},
        {"two shots", "Two\r\n0, 0\r\n1, 0\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write("g.qrw", c.bytes);
        for (const bool openOnly : {false, true}) {
            out.str("");
            err.str("");
            ReportOptions options;
            options.files = {file};
            options.openOnly = openOnly;
            EXPECT_EQ(run(options), c.status);
            EXPECT_EQ(err.str(), c.message.empty() ? "" : "quillrow-report: " + file + ": " + c.message + "\n");
            EXPECT_EQ(out.str().find("Number of Shots") == std::string::npos, c.status != 0) << out.str();
        }
    }
    // The same file twice is named twice, once for each time.
    out.str("");
    err.str("");
    ReportOptions twice;
    twice.files = {dir.write("h.qrw", "H\r\n"), dir.file("h.qrw")};
    EXPECT_EQ(run(twice), 1);
    const std::string line = "quillrow-report: " + dir.file("h.qrw") + ": No shot file opened!\n";
    EXPECT_EQ(err.str(), line + line);
    // JSON names it as a file without figures.
    out.str("");
    twice.files = {dir.file("h.qrw")};
    twice.format = ReportFormat::Json;
    EXPECT_EQ(run(twice), 1);
    EXPECT_NE(out.str().find("\"error\": \"" + dir.file("h.qrw") + ": No shot file opened!\""),
              std::string::npos)
        << out.str();
}

TEST_F(ReportToolTest, ControlCharactersOfANameOrHeaderAreShownEscaped)
{
    const std::string file =
        dir.write("a\nb\x1b]0;title\x07.qrw", std::string("Head\x1b[2J\0er\tx\x7f\r\n0, 0\r\n1, 0\r\n", 28));
    ReportOptions options;
    options.files = {file};
    EXPECT_EQ(run(options), 0);
    EXPECT_EQ(out.str(), "***********************************\r\n"
                         "file : " +
                             dir.file("a\\x0Ab\\x1B]0;title\\x07.qrw") +
                             "\r\n"
                             "Head\\x1B[2J\\x00er\\x09x\\x7F\r\n"
                             "Number of Shots: 2\r\n"
                             "Number of Fliers: 0\r\n"
                             "Group Size: 1.000 in.\r\n"
                             "Average Radius: 0.500 in.\r\n"
                             "Radius Standard Deviation: 0.000 in.\r\n"
                             "Group Center: (0.500, 0.000)\r\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(ReportToolTest, ANameIsOpenedAsTheSystemResolvesIt)
{
    // dir/lnk leads to dir/sub/inner, so dir/lnk/../g.qrw is dir/sub/g.qrw, not dir/g.qrw.
    std::filesystem::create_directories(dir.file("sub/inner"));
    std::filesystem::create_directory_symlink(dir.file("sub/inner"), dir.file("lnk"));
    dir.write("g.qrw", "Beside the link\r\n1, 1\r\n");
    dir.write("sub/g.qrw", "Where the link leads\r\n2, 2\r\n");
    ReportOptions options;
    options.files = {dir.file("lnk/../g.qrw")};
    EXPECT_EQ(run(options), 0);
    EXPECT_NE(out.str().find("file : " + dir.file("lnk/../g.qrw") + "\r\nWhere the link leads\r\n"),
              std::string::npos)
        << out.str();
}

namespace {

// A target surface that runs out of memory on its first circle.
class FailingCanvas : public RecordingCanvas {
public:
    void circle(double cx, double cy, double radius) override
    {
        if (!failed_) {
            failed_ = true;
            throw std::bad_alloc();
        }
        RecordingCanvas::circle(cx, cy, radius);
    }

private:
    bool failed_ = false;
};

} // namespace

TEST_F(ReportToolTest, WhatEscapesOneFileIsReportedAndTheNextFileFollows)
{
    const std::string first = dir.write("first.qrw", "First\r\n1, 1\r\n");
    const std::string second = dir.write("second.qrw", "Second\r\n0, 0\r\n1, 0\r\n0, 1\r\n");
    FailingCanvas failing;
    ReportOptions options;
    options.files = {first, second};
    const BitmapSaver unused = [](const std::string&, std::string&) { return true; };
    EXPECT_EQ(runReport(options, failing, unused, out, err), 1);
    EXPECT_EQ(err.str(), "quillrow-report: " + first + ": not enough memory to analyse the file\n");
    EXPECT_EQ(out.str().find("First"), std::string::npos);
    EXPECT_NE(out.str().find("Second\r\nNumber of Shots: 3\r\n"), std::string::npos);
}

TEST(ReportArguments, ScaleAndCaliberTakeOnlyWhatCanBeDrawn)
{
    const struct {
        std::vector<std::string> args;    // a group file is added at the end
        std::optional<ScaleOption> scale; // as kept
        std::string caliber;              // as kept
        std::string refused;              // the option that a usage error names first, or ""
    } cases[] = {
        {{}, std::nullopt, "", ""},
        {{"--scale", "1/4"}, ScaleOption::Quarter, "", ""},
        {{"--scale", "1/2"}, ScaleOption::Half, "", ""},
        {{"--scale", "1"}, ScaleOption::LifeSize, "", ""},
        {{"--scale", "2"}, ScaleOption::Double, "", ""},
        {{"--scale", "4"}, ScaleOption::Quadruple, "", ""},
        {{"--scale", "3"}, std::nullopt, "", "--scale"},
        {{"--scale", "1/3"}, std::nullopt, "", "--scale"},
        {{"--scale", "0.5"}, std::nullopt, "", "--scale"},
        {{"--scale", ""}, std::nullopt, "", "--scale"},
        {{"--caliber", ".308"}, std::nullopt, ".308", ""},
        {{"--caliber", "6.5 mm"}, std::nullopt, "6.5 mm", ""},
        {{"--caliber", ".458", "--scale", "4", "--cm"}, ScaleOption::Quadruple, ".458", ""},
        {{"--caliber", "5.56"}, std::nullopt, "5.56", ""},
        {{"--caliber", "5,56"}, std::nullopt, "5,56", ""},
        {{"--caliber", ".17"}, std::nullopt, ".17", ""},
        {{"--caliber", "1"}, std::nullopt, "1", ""},
        {{"--caliber", "1155"}, std::nullopt, "1155", ""}, // 32740 at life size in inches
        {{"--caliber", "1000", "--scale", "1/4"}, ScaleOption::Quarter, "1000", ""},
        {{"--caliber", "abc"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "0"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "-1"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "5.56mm"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "6.5mm"}, std::nullopt, "", "--caliber"}, // no caption: the table writes "6.5 mm"
        {{"--caliber", "1e3"}, std::nullopt, "1e3", ""}, // 1000 mm, as the Specify box reads it
        {{"--caliber", "1e400"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "1e3x"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "0x10"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "inf"}, std::nullopt, "", "--caliber"},
        {{"--caliber", ""}, std::nullopt, "", "--caliber"},
        {{"--caliber", std::string(400, '9')}, std::nullopt, "", "--caliber"},
        {{"--caliber", "1200"}, std::nullopt, "", "--caliber"}, // 34016 at life size in inches
        {{"--caliber", "1200", "--cm"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "600", "--scale", "4"}, std::nullopt, "", "--caliber"},
        {{"--scale", "4", "--caliber", "600"}, std::nullopt, "", "--caliber"},
        {{"--caliber", "500", "--scale", "2"}, ScaleOption::Double, "500", ""},
        {{"--scale", "2", "--caliber", "1000"}, std::nullopt, "", "--caliber"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("a.qrw");
        std::string shown;
        for (const auto& arg : args) {
            shown.append("[").append(arg, 0, 20).append("] ");
        }
        SCOPED_TRACE(shown);
        const auto parsed = parseReportArguments(args);
        if (!c.refused.empty()) {
            ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
            const std::string& message = std::get<UsageError>(parsed).message;
            EXPECT_EQ(message.rfind(c.refused + " ", 0), 0u) << message;
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed)) << std::get<UsageError>(parsed).message;
        const auto& options = std::get<ReportOptions>(parsed);
        EXPECT_EQ(options.scale, c.scale);
        EXPECT_EQ(options.caliber, c.caliber);
        EXPECT_EQ(options.files, std::vector<std::string>{"a.qrw"});
    }
    // A diameter too small for a double is not above 0, whatever its digits.
    const auto tiny = parseReportArguments({"--caliber", std::string("0.").append(400, '0') + "1", "a.qrw"});
    ASSERT_TRUE(std::holds_alternative<UsageError>(tiny));
    EXPECT_NE(std::get<UsageError>(tiny).message.find("must be above 0"), std::string::npos)
        << std::get<UsageError>(tiny).message;
    // A missing value is no file name either.
    EXPECT_TRUE(std::holds_alternative<UsageError>(parseReportArguments({"a.qrw", "--scale"})));
    EXPECT_TRUE(std::holds_alternative<UsageError>(parseReportArguments({"a.qrw", "--caliber"})));
}

TEST_F(ReportToolTest, UnitThenScaleThenCaliberWhateverTheOrderGiven)
{
    const std::string group = dir.write("g.qrw", "G\r\n0, 0\r\n1, 0\r\n0, 1\r\n");
    const struct {
        std::vector<std::string> args;
        int gridStep; // display units between grid lines
        int radius;
    } cases[] = {
        {{"--caliber", ".22", group}, 1440, 158},
        // Chosen at the scale, not rescaled to it (that would be 632).
        {{"--caliber", ".22", "--scale", "4", group}, 5760, 634},
        {{"--scale", "4", group, "--caliber", ".22"}, 5760, 634},
        // Chosen in centimetres (in inches it is 175).
        {{"--caliber", "6 mm", "--cm", group}, 567, 170},
        {{"--caliber", "6 mm", "--scale", "4", "--cm", group}, 2268, 680},
        {{group, "--cm", "--scale", "4", "--caliber", "6 mm"}, 2268, 680},
        {{"--caliber", "5,56", group}, 1440, 158},
        {{"--caliber", "5.56", "--scale", "1/2", "--cm", group}, 283, 79},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto parsed = parseReportArguments(c.args);
        ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed));
        canvas.ops.clear();
        out.str("");
        EXPECT_EQ(run(std::get<ReportOptions>(parsed)), 0);
        EXPECT_EQ(err.str(), "");
        std::vector<double> xs;
        std::vector<double> radii;
        for (const auto& op : canvas.ops) {
            if (op.kind == RecordingCanvas::Kind::Clear) {
                xs.clear();
                radii.clear();
            } else if (op.kind == RecordingCanvas::Kind::Line && op.color == kRed && op.x1 == op.x2) {
                xs.push_back(op.x1);
            } else if (op.kind == RecordingCanvas::Kind::Circle && op.fill == FillStyle::None) {
                radii.push_back(op.radius);
            }
        }
        ASSERT_GE(xs.size(), 2u);
        EXPECT_EQ(xs[1] - xs[0], c.gridStep);
        EXPECT_EQ(radii, std::vector<double>(3, c.radius));
        EXPECT_NE(out.str().find("Number of Shots: 3\r\n"), std::string::npos);
    }
}

TEST(ReportArguments, PdfAndItsPaper)
{
    const auto parsed = parseReportArguments({"--pdf", "out.pdf", "a.qrw"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed));
    EXPECT_EQ(std::get<ReportOptions>(parsed).pdfPath, "out.pdf");
    EXPECT_EQ(std::get<ReportOptions>(parsed).paper, Paper::Letter);

    const auto a4 = parseReportArguments({"--paper", "a4", "a.qrw", "--pdf", "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(a4));
    EXPECT_EQ(std::get<ReportOptions>(a4).paper, Paper::A4);
    const auto letter = parseReportArguments({"--pdf", "out.pdf", "--paper", "letter", "a.qrw"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(letter));
    EXPECT_EQ(std::get<ReportOptions>(letter).paper, Paper::Letter);

    const struct {
        std::vector<std::string> args;
        std::string message;
    } wrong[] = {
        {{"--pdf"}, "--pdf needs the name of the PDF file to write"},
        {{"--pdf", "", "a.qrw"}, "--pdf needs the name of the PDF file to write"},
        {{"--paper", "a4", "a.qrw"}, "--paper is the paper of --pdf, which is not given"},
        {{"--pdf", "o.pdf", "--paper", "A4", "a.qrw"}, "--paper A4: the paper must be letter or a4"},
        {{"--pdf", "o.pdf", "a.qrw", "--paper"}, "--paper needs a paper: letter or a4"},
    };
    for (const auto& c : wrong) {
        const auto refused = parseReportArguments(c.args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(refused)) << c.message;
        EXPECT_EQ(std::get<UsageError>(refused).message, c.message);
    }
}

TEST(ReportOutputs, APdfNameMustEndInPdfAndBeNoInput)
{
    TempDir dir;
    const std::string a = dir.write("a.qrw", "A\r\n1, 1\r\n");
    const std::string oddInput = dir.write("group.pdf", "G\r\n1, 1\r\n");
    std::filesystem::create_directory(dir.file("folder.pdf"));
    const struct {
        const char* name;
        std::string pdf;
        std::string problem;
    } cases[] = {
        {"a new file", dir.file("OUT.Pdf"), ""},
        {"another extension", dir.file("out.ps"),
         "--pdf " + dir.file("out.ps") + ": the name must end in \".pdf\""},
        {"an input", dir.path() + "/./group.pdf",
         "--pdf " + dir.path() + "/./group.pdf is the input file " + oddInput + ": it would be overwritten"},
        {"a folder", dir.file("folder.pdf"), "--pdf " + dir.file("folder.pdf") + ": a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportOptions options;
        options.files = {a, oddInput};
        options.pdfPath = c.pdf;
        const auto problem = checkReportOutputs(options);
        EXPECT_EQ(problem ? problem->message : "", c.problem);
    }
}

TEST_F(ReportToolTest, PdfPrintsTheLastTargetAsPrintTargetDoes)
{
    const std::string group = dir.write("g.qrw", "G\r\n1, 1\r\n3, 1\r\n2, 4\r\n");
    ReportOptions options;
    options.files = {group};
    options.pdfPath = "t.pdf";
    options.paper = Paper::A4;
    PageRecord record;
    std::vector<std::pair<std::string, Paper>> asked;
    bool failing = false;
    const PdfPageMaker maker = [&](const std::string& path, Paper paper) -> std::unique_ptr<PrinterPage> {
        asked.emplace_back(path, paper);
        auto page = std::make_unique<RecordingPage>(record, 11906, 16838);
        if (failing) {
            page->failingWith("Cannot save t.pdf: No space left on device");
        }
        return page;
    };
    const BitmapSaver unused = [](const std::string&, std::string&) { return true; };
    EXPECT_EQ(runReport(options, canvas, unused, out, err, maker), 0);
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "t.pdf");
    EXPECT_EQ(asked[0].second, Paper::A4);
    EXPECT_EQ(record.endDocuments, 1);
    // The group is centred on the page as on the screen after Go: its mean (2, 2) in the middle.
    const auto circles = record.of(RecordingCanvas::Kind::Circle);
    ASSERT_EQ(circles.size(), 4u);
    EXPECT_EQ(circles[1].x1, 11906 / 2.0 - 1440);
    EXPECT_EQ(circles[1].y1, 16838 / 2.0 + 1440);
    ASSERT_EQ(record.texts.size(), 1u);
    EXPECT_EQ(record.texts[0].text, out.str());

    failing = true;
    EXPECT_EQ(runReport(options, canvas, unused, out, err, maker), 1);
    EXPECT_EQ(err.str(), "quillrow-report: Cannot save t.pdf: No space left on device\n");

    // A last file without shots: the page is printed with a message that names it.
    err.str("");
    failing = false;
    options.files = {dir.write("h.qrw", "Header only\r\n")};
    runReport(options, canvas, unused, out, err, maker);
    EXPECT_EQ(record.endDocuments, 3);
    const std::string messages = err.str();
    EXPECT_NE(messages.find("quillrow-report: t.pdf: No shot file opened!\n"), std::string::npos) << messages;
}

TEST(ReportProgress, ShownOnATerminalForManyFilesAtMostTenTimesASecond)
{
    using std::chrono::milliseconds;
    const std::chrono::steady_clock::time_point t0{};
    const std::string blank = "\r" + std::string(std::string("50/500 files").size(), ' ') + "\r";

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

// A message or a report never lands on the progress line: it is blanked first, and at the
// end. Without a terminal nothing of it is written at all.
TEST_F(ReportToolTest, TheProgressLineIsClearedBeforeOtherTextAndAtTheEnd)
{
    ReportOptions options;
    const std::string good = dir.write("good.qrw", "Good\r\n1, 1\r\n2, 2\r\n");
    options.files.assign(ProgressLine::kLeastFiles, good);
    options.files[1] = dir.file("missing.qrw");
    const std::string message =
        "quillrow-report: Cannot open " + dir.file("missing.qrw") + ": No such file or directory\n";

    EXPECT_EQ(run(options), 1);
    EXPECT_EQ(err.str(), message);
    const std::string plainOut = out.str();

    out.str("");
    err.str("");
    options.progressOnTerminal = true;
    EXPECT_EQ(run(options), 1);
    EXPECT_EQ(out.str(), plainOut) << "the reports are the same";
    // The line is blanked before the message on the second file, and at the end; whatever
    // else is shown (the clock decides how often) is counts written over each other.
    const std::string& shown = err.str();
    const size_t at = shown.find(message);
    ASSERT_NE(at, std::string::npos) << shown;
    EXPECT_TRUE(std::regex_match(shown.substr(0, at), std::regex("\r0/50 files(\r1/50 files)?\r {10}\r")))
        << shown;
    EXPECT_TRUE(std::regex_match(shown.substr(at + message.size()),
                                 std::regex("((\r[0-9]+/50 files)+\r {10,11}\r)?")))
        << shown;

    // Reports on the same terminal blank the line too: a count is only ever followed by
    // another count or a blank.
    options.reportsOnTerminal = true;
    std::ostringstream terminal;
    EXPECT_EQ(runReport(options, canvas, {}, terminal, terminal), 1);
    EXPECT_FALSE(std::regex_search(terminal.str(), std::regex("/50 files(\r[^ 0-9]|[^\r]|$)")))
        << terminal.str();
    EXPECT_TRUE(std::regex_search(terminal.str(), std::regex("^\r0/50 files\r {10}\r[*]{3}")))
        << terminal.str();
}

TEST_F(ReportToolTest, WithoutATargetSurfaceEveryFormGivesTheSameReports)
{
    // Tied centres, a flier, one point, and the second unit: nothing of the reports may
    // come from the drawing.
    std::string tied = "Tied\r\n";
    for (int i = 0; i < 10; ++i) {
        tied += "0.347, -0.1235\r\n0.348, -0.1235\r\n";
    }
    const std::vector<std::string> files = {
        dir.write("tied.qrw", tied + "4, 4\r\n"),
        dir.write("one.qrw", "One point\r\n1, 1\r\n1, 1\r\n"),
        dir.write("three.qrw", "Three\r\n0, 0\r\n1, 0\r\n0, 1\r\n"),
    };
    for (const bool centimetres : {false, true}) {
        for (const ReportFormat format : {ReportFormat::Text, ReportFormat::Json, ReportFormat::Csv}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(format)) + (centimetres ? " cm" : " in"));
            ReportOptions options;
            options.files = files;
            options.centimetres = centimetres;
            options.format = format;
            RecordingCanvas drawn;
            std::ostringstream drawnOut;
            std::ostringstream drawnErr;
            EXPECT_EQ(runReport(options, drawn, {}, drawnOut, drawnErr), 0);
            std::ostringstream bareOut;
            std::ostringstream bareErr;
            EXPECT_EQ(runReport(options, nullptr, {}, bareOut, bareErr), 0);
            EXPECT_FALSE(drawn.ops.empty());
            EXPECT_EQ(bareOut.str(), drawnOut.str());
            EXPECT_EQ(bareErr.str(), drawnErr.str());
        }
    }
}
