/*
 * Tests runReport in-process rather than through the built program. Each test fills a
 * ReportOptions (input files, units, openOnly, format, bitmap or PDF path, progress flags), either
 * by hand or through parseReportArguments, and calls runReport with a RecordingCanvas or none, a
 * BitmapSaver and sometimes a PdfPageMaker. The test then compares what landed in the out and err
 * string streams and the drawing operations the canvas or RecordingPage recorded. Fixture streams
 * and the canvas live for the whole test, so tests that call runReport more than once clear them
 * between calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgressLine.h"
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

class ReportToolTest : public ::testing::Test {
protected:
    // The saver writes no file: it notes the path runReport asks for in savedBitmap and reports
    // success. The fixture's canvas, out and err are reused on every call.
    int run(ReportOptions options)
    {
        const BitmapSaver saver = [this](const std::string& path) {
            savedBitmap = path;
            return Outcome<>();
        };
        return runReport(options, canvas, saver, out, err);
    }

    TempDir dir;
    RecordingCanvas canvas;
    std::ostringstream out;
    std::ostringstream err;
    // Stays empty unless runReport calls the saver, so a test can tell both whether and where the
    // picture was asked for.
    std::string savedBitmap;
};

// Ten shots, nine at the origin and one at (1, 0): the outlier is counted as a flier and left out
// of the figures, which all come out 0.000. In the three-shot file the size is the distance from
// (1, 0) to (0, 1), √2 = 1.414. The centre is (1/3, 1/3). The radii are 0.471, 0.745 and 0.745,
// averaging 0.654. Their deviation divides by n − 1: √(0.0501 / 2) = 0.158.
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
    // The saver is called with bitmapPath unchanged.
    EXPECT_EQ(savedBitmap, dir.file("t.bmp"));
}

// With openOnly the far shot stays in the group: no fliers, size 1 from (0, 0) to (1, 0), and
// centre x = 1/10 = 0.100. With centimetres the numbers stay as the file gives them and only the
// unit name changes to cm.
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
    // A missing file, and pictures whose extension matches in either case, each fail on their own.
    // The good file after them is still reported, and the run returns 1.
    options.files = {dir.file("missing.qrw"), "scan.bmp", "photo.JPG", good};
    EXPECT_EQ(run(options), 1);
    EXPECT_EQ(err.str(), "quillrow-report: Cannot open " + dir.file("missing.qrw") +
                             ": No such file or directory\n"
                             "quillrow-report: scan.bmp: a scanned target: mark its shots in Quillrow's "
                             "Shot Scanner first\n"
                             "quillrow-report: photo.JPG: a scanned target: mark its shots in Quillrow's "
                             "Shot Scanner first\n");
    EXPECT_NE(out.str().find("file : " + good + "\r\n"), std::string::npos);
    // A file that cannot be opened gets no report block and no "file :" line.
    EXPECT_EQ(out.str().find("missing"), std::string::npos);
}

TEST_F(ReportToolTest, AFailedBitmapSaveIsAnError)
{
    const std::string good = dir.write("good.qrw", "Good\r\n1, 1\r\n2, 2\r\n");
    ReportOptions options;
    options.files = {good};
    options.bitmapPath = "x.bmp";
    const BitmapSaver failing = [](const std::string&) {
        // A failed save is passed on as the Failure's text with the program name in front, and the
        // status becomes 1.
        return Outcome<>(Failure{"Cannot save x.bmp: No such file or directory"});
    };
    EXPECT_EQ(runReport(options, canvas, failing, out, err), 1);
    EXPECT_EQ(err.str(), "quillrow-report: Cannot save x.bmp: No such file or directory\n");
}

TEST_F(ReportToolTest, EveryMessageNamesItsFileOnOneLine)
{
    // A file called "N" is named in no message, though "No shot file opened!" holds an N.
    const std::string headerOnly = dir.write("N", "Header only\r\n");
    // The escape and newline in the name must come out as \x1B and \x0A in the message. The file's
    // second line "abc" is not a pair of numbers.
    const std::string strange = dir.write("new\nline\x1b[31m.qrw", "x\r\nabc\r\n");
    std::string lines = "M\r\n";
    // 33 shots with x cycling 0 to 3: one more than the report keeps.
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
    // Past the limit the file is both named in an error and reported on its first 32 shots.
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
    // Each case is run with and without openOnly. A report appears in out exactly when the status
    // is 0, and a file whose shots all share one point is no failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.write("g.qrw", c.bytes);
        for (const bool openOnly : {false, true}) {
            // The streams keep the previous case's text unless emptied.
            out.str("");
            err.str("");
            ReportOptions options;
            options.files = {file};
            options.openOnly = openOnly;
            EXPECT_EQ(run(options), c.status);
            EXPECT_EQ(err.str(),
                      c.message.empty() ? "" : "quillrow-report: " + file + ": " + c.message + "\n");
            EXPECT_EQ(out.str().find("Number of Shots") == std::string::npos, c.status != 0) << out.str();
        }
    }
    // The same file twice is named twice, once for each time.
    out.str("");
    err.str("");
    ReportOptions twice;
    // dir.write creates h.qrw and returns its path, so both entries name the same file.
    twice.files = {dir.write("h.qrw", "H\r\n"), dir.file("h.qrw")};
    EXPECT_EQ(run(twice), 1);
    const std::string line = "quillrow-report: " + dir.file("h.qrw") + ": No shot file opened!\n";
    EXPECT_EQ(err.str(), line + line);
    // JSON names it as a file without figures.
    out.str("");
    twice.files = {dir.file("h.qrw")};
    // In JSON the file without shots appears in out as an "error" entry, besides the status 1.
    twice.format = ReportFormat::Json;
    EXPECT_EQ(run(twice), 1);
    EXPECT_NE(out.str().find("\"error\": \"" + dir.file("h.qrw") + ": No shot file opened!\""),
              std::string::npos)
        << out.str();
}

TEST_F(ReportToolTest, ControlCharactersOfANameOrHeaderAreShownEscaped)
{
    // The explicit length 28 keeps the whole literal, NUL and both shots included; the const char*
    // constructor would stop at the NUL.
    const std::string file =
        dir.write("a\nb\x1b]0;title\x07.qrw", std::string("Head\x1b[2J\0er\tx\x7f\r\n0, 0\r\n1, 0\r\n", 28));
    ReportOptions options;
    options.files = {file};
    EXPECT_EQ(run(options), 0);
    // Control characters, tab and DEL among them, are written as \x with two upper-case hex
    // digits, both in the name line and in the header. The figures for (0, 0) and (1, 0) are size
    // 1, centre (0.5, 0) and both radii 0.5, hence deviation 0.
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
    // The name is reported exactly as given, unnormalised, while the contents come from sub/g.qrw.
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
    // Only the first call throws; later circles are recorded as usual, so the next file draws
    // normally.
    void circle(double cx, double cy, double radius) override
    {
        if (!failed_) {
            failed_ = true;
            throw std::bad_alloc();
        }
        RecordingCanvas::circle(cx, cy, radius);
    }

private:
    // Set by the first circle and never reset.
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
    const BitmapSaver unused = [](const std::string&) { return Outcome<>(); };
    // The bad_alloc from the first file's drawing becomes a per-file message and status 1. That
    // file's report is not printed at all, and the second file still is.
    EXPECT_EQ(runReport(options, failing, unused, out, err), 1);
    EXPECT_EQ(err.str(), "quillrow-report: " + first + ": not enough memory to analyse the file\n");
    EXPECT_EQ(out.str().find("First"), std::string::npos);
    EXPECT_NE(out.str().find("Second\r\nNumber of Shots: 3\r\n"), std::string::npos);
}

TEST_F(ReportToolTest, UnitThenScaleThenCaliberWhateverTheOrderGiven)
{
    const std::string group = dir.write("g.qrw", "G\r\n0, 0\r\n1, 0\r\n0, 1\r\n");
    const struct {
        std::vector<std::string> args;
        // 1440 per inch at scale 1, multiplied by the scale; in centimetres 567 per cm.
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
        // The first two arguments are enough to tell the cases apart in a failure.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto parsed = parseReportArguments(c.args);
        ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed));
        // Ops and out are cleared per case; err is not, so an error in one case also fails every
        // later one.
        canvas.ops.clear();
        out.str("");
        EXPECT_EQ(run(std::get<ReportOptions>(parsed)), 0);
        EXPECT_EQ(err.str(), "");
        std::vector<double> xs;
        std::vector<double> radii;
        // A Clear starts a new drawing, so only what follows the last Clear is checked. Vertical
        // red lines give the grid positions, and unfilled circles the shot circles, one per shot.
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
        // Grid lines are expected in ascending x, so the first two give the spacing.
        EXPECT_EQ(xs[1] - xs[0], c.gridStep);
        // Each radius is the one chosen for that scale and unit. .22 at scale 4 is 634, not 4 ×
        // 158 = 632, and "5,56" with a comma is read as 5.56.
        EXPECT_EQ(radii, std::vector<double>(3, c.radius));
        EXPECT_NE(out.str().find("Number of Shots: 3\r\n"), std::string::npos);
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
    // Captured by reference: setting failing later changes what the next runReport receives, and
    // every page records into the same record.
    const PdfPageMaker maker = [&](const std::string& path, Paper paper) -> std::unique_ptr<PrinterPage> {
        asked.emplace_back(path, paper);
        auto page = std::make_unique<RecordingPage>(record, 11906, 16838);
        if (failing) {
            page->failingWith("Cannot save t.pdf: No space left on device");
        }
        return page;
    };
    const BitmapSaver unused = [](const std::string&) { return Outcome<>(); };
    EXPECT_EQ(runReport(options, canvas, unused, out, err, maker), 0);
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "t.pdf");
    EXPECT_EQ(asked[0].second, Paper::A4);
    // Exactly one document is opened and ended per run.
    EXPECT_EQ(record.endDocuments, 1);
    // The group is centred on the page as on the screen after Go: its mean (2, 2) in the middle.
    const auto circles = record.of(RecordingCanvas::Kind::Circle);
    ASSERT_EQ(circles.size(), 4u);
    // Circle 1 is the shot at (1, 1), one inch (1440 units) left of and below the mean (2, 2) at
    // the page middle; y grows downwards.
    EXPECT_EQ(circles[1].x1, 11906 / 2.0 - 1440);
    EXPECT_EQ(circles[1].y1, 16838 / 2.0 + 1440);
    ASSERT_EQ(record.texts.size(), 1u);
    // The page carries the same text that was printed to out.
    EXPECT_EQ(record.texts[0].text, out.str());

    failing = true;
    // The failure set on the page is reported like a failed save. out is not cleared, so this run
    // only checks status and err.
    EXPECT_EQ(runReport(options, canvas, unused, out, err, maker), 1);
    EXPECT_EQ(err.str(), "quillrow-report: Cannot save t.pdf: No space left on device\n");

    // A last file without shots: the page is printed with a message that names it.
    err.str("");
    failing = false;
    options.files = {dir.write("h.qrw", "Header only\r\n")};
    runReport(options, canvas, unused, out, err, maker);
    // The failing run also ended its document, so this third run brings the count to 3.
    EXPECT_EQ(record.endDocuments, 3);
    const std::string messages = err.str();
    EXPECT_NE(messages.find("quillrow-report: t.pdf: No shot file opened!\n"), std::string::npos) << messages;
}

// A message or a report never lands on the progress line: it is blanked first, and at the
// end. Without a terminal nothing of it is written at all.
TEST_F(ReportToolTest, TheProgressLineIsClearedBeforeOtherTextAndAtTheEnd)
{
    ReportOptions options;
    const std::string good = dir.write("good.qrw", "Good\r\n1, 1\r\n2, 2\r\n");
    // Fifty copies of the good file, which the regexes below take as kLeastFiles. The missing
    // second file forces a message part way through.
    options.files.assign(ProgressLine::kLeastFiles, good);
    options.files[1] = dir.file("missing.qrw");
    const std::string message =
        "quillrow-report: Cannot open " + dir.file("missing.qrw") + ": No such file or directory\n";

    // Without progressOnTerminal err holds the message and nothing else.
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
    // Before the message: "0/50 files", maybe "1/50 files", then ten spaces (the width of "0/50
    // files") and a carriage return that blanks the line.
    EXPECT_TRUE(std::regex_match(shown.substr(0, at), std::regex("\r0/50 files(\r1/50 files)?\r {10}\r")))
        << shown;
    // After the message the counts may or may not be shown again. If they are, the closing blank
    // is 10 or 11 spaces, enough to cover "10/50 files".
    EXPECT_TRUE(std::regex_match(shown.substr(at + message.size()),
                                 std::regex("((\r[0-9]+/50 files)+\r {10,11}\r)?")))
        << shown;

    // Reports on the same terminal blank the line too: a count is only ever followed by
    // another count or a blank.
    options.reportsOnTerminal = true;
    std::ostringstream terminal;
    // out and err share one stream here. The empty BitmapSaver is never called because no
    // bitmapPath is set.
    EXPECT_EQ(runReport(options, canvas, {}, terminal, terminal), 1);
    // A count followed by anything other than a carriage return and then another count or the
    // blank fails the test.
    EXPECT_FALSE(std::regex_search(terminal.str(), std::regex("/50 files(\r[^ 0-9]|[^\r]|$)")))
        << terminal.str();
    // The very first report's separator stars come only after the line is blanked.
    EXPECT_TRUE(std::regex_search(terminal.str(), std::regex("^\r0/50 files\r {10}\r[*]{3}")))
        << terminal.str();
}

TEST_F(ReportToolTest, WithoutATargetSurfaceEveryFormGivesTheSameReports)
{
    // Tied centres, a flier, one point, and the second unit: nothing of the reports may
    // come from the drawing.
    std::string tied = "Tied\r\n";
    for (int i = 0; i < 10; ++i) {
        // Twenty shots in pairs 0.001 apart, then a far shot at (4, 4) that can become a flier.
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
            // Each form is run once with a recording canvas and once with none. Both must succeed
            // and write byte-for-byte the same out and err.
            EXPECT_EQ(runReport(options, drawn, {}, drawnOut, drawnErr), 0);
            std::ostringstream bareOut;
            std::ostringstream bareErr;
            EXPECT_EQ(runReport(options, nullptr, {}, bareOut, bareErr), 0);
            // Makes sure the first run really drew, so the comparison means something.
            EXPECT_FALSE(drawn.ops.empty());
            EXPECT_EQ(bareOut.str(), drawnOut.str());
            EXPECT_EQ(bareErr.str(), drawnErr.str());
        }
    }
}
