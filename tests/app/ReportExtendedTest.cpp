// quillrow-report's further figures: the options, the text after each report, JSON, CSV,
// the composite and the chart.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReportTool.h"
#include "support/RecordingCanvas.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::TempDir;

// Each case passes a raw argument list to parseReportArguments, which returns either ReportOptions
// or a UsageError. A wrong case must give the UsageError alternative with exactly the listed
// message, so any change to that wording must also change this table.
TEST(ReportExtendedArguments, OptionsAndTheirMistakes)
{
    const auto parsed = parseReportArguments(
        {"--extended", "--composite", "--cm", "--distance", "100", "--plot", "c.PNG", "a.qrw"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed));
    const auto& options = std::get<ReportOptions>(parsed);
    EXPECT_TRUE(options.extended && options.composite);
    EXPECT_EQ(options.format, ReportFormat::Text);
    ASSERT_TRUE(options.distance);
    // With --cm a bare 100 becomes 10000. The distance is therefore kept in the report's own unit,
    // taking a bare number as metres.
    EXPECT_DOUBLE_EQ(*options.distance, 10000); // a bare number: metres, in centimetres
    EXPECT_EQ(options.plotPath, "c.PNG");
    EXPECT_EQ(std::get<ReportOptions>(parseReportArguments({"--format", "csv", "a"})).format,
              ReportFormat::Csv);

    // The messages are compared whole. They show that a zero or non-numeric distance is refused, a
    // trailing option without its value is refused, and --extended cannot be combined with JSON.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } wrong[] = {
        {{"--format", "xml", "a"}, "--format xml: the format must be text, json or csv"},
        {{"a", "--format"}, "--format needs a format: text, json or csv"},
        {{"a", "--distance"}, "--distance needs a distance such as 100yd, 100m or 300ft"},
        {{"--distance", "0yd", "a"}, "--distance: Distance \"0yd\" must be more than zero"},
        {{"--distance", "far", "a"},
         "--distance: Distance \"far\" is not a number: give it as 100yd, 100m or 300ft"},
        {{"--extended", "--format", "json", "a"},
         "--extended adds lines to the text report; --format json and csv hold every figure"},
        {{"a", "--plot"}, "--plot needs the name of the chart to write (.svg or .png)"},
    };
    for (const auto& w : wrong) {
        const auto result = parseReportArguments(w.args);
        ASSERT_TRUE(std::holds_alternative<UsageError>(result)) << w.message;
        EXPECT_EQ(std::get<UsageError>(result).message, w.message);
    }
}

// checkReportOutputs returns an empty value when the chart name is accepted, and a problem
// carrying a message when it is not.
TEST(ReportExtendedArguments, AChartNameMustEndInSvgOrPngAndBeNoInput)
{
    TempDir dir;
    const std::string a = dir.write("a.qrw", "A\r\n1, 1\r\n");
    // A hard link with an .svg name still shares the input's file, so it has to be caught by file
    // identity, not by comparing names.
    std::filesystem::create_hard_link(a, dir.file("a-link.svg"));
    ReportOptions options;
    options.files = {a};
    options.plotPath = dir.file("chart.txt");
    ASSERT_TRUE(checkReportOutputs(options));
    EXPECT_EQ(checkReportOutputs(options)->message,
              "--plot " + dir.file("chart.txt") + ": the name must end in \".svg\" or \".png\"");
    options.plotPath = dir.file("a-link.svg");
    ASSERT_TRUE(checkReportOutputs(options));
    EXPECT_NE(checkReportOutputs(options)->message.find("is the input file"), std::string::npos);
    // The extension check ignores case, and the file need not exist yet.
    options.plotPath = dir.file("chart.Svg");
    EXPECT_FALSE(checkReportOutputs(options));
}

class ReportExtendedTest : public ::testing::Test {
protected:
    ReportExtendedTest()
    {
        three = dir.write("three.qrw", "Three\r\n0, 0\r\n1, 0\r\n0, 1\r\n");
        two = dir.write("two, \"quoted\".qrw", "Two\r\n0, 0\r\n2, 0\r\n");
    }

    int run(const ReportOptions& options)
    {
        // The saver records the path and the data and writes nothing, so tests can inspect the
        // chart; setting chartWorks to false makes it fail the way a full disk would.
        const ChartSaver saver = [this](const std::string& path, const ChartData& data) -> Outcome<> {
            chartPath = path;
            chart = data;
            if (!chartWorks) {
                return cannotSave(path, "disk full");
            }
            return {};
        };
        // The empty arguments are options of runReport that these tests leave at their defaults.
        return runReport(options, canvas, {}, out, err, {}, saver);
    }

    TempDir dir;
    std::string three;
    std::string two;
    RecordingCanvas canvas;
    std::ostringstream out;
    std::ostringstream err;
    std::string chartPath;
    ChartData chart;
    bool chartWorks = true;
};

TEST_F(ReportExtendedTest, FiguresFollowEachReportWhichStaysAsItWas)
{
    ReportOptions options;
    options.files = {three, two};
    ASSERT_EQ(run(options), 0);
    const std::string plain = out.str();

    out.str("");
    options.extended = true;
    // The distance is in inches here, so 3600 is 100 yards; at that range 2 in spans 2/3600 rad,
    // which is about 1.910 MOA.
    options.distance = 3600;
    ASSERT_EQ(run(options), 0);
    const std::string extended = out.str();
    // Each report as it was, then its figures: the three-shot report ends with its centre.
    const std::string centre = "Group Center: (0.333, 0.333)\r\n";
    const std::size_t end = extended.find(centre) + centre.size();
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(extended.substr(0, end), plain.substr(0, plain.find(centre) + centre.size()));
    // The figures begin straight after the centre. The widest pair is (1,0) and (0,1), sqrt(2) ≈
    // 1.414 in apart.
    EXPECT_EQ(extended.substr(end, 32), "Extreme Spread: 1.414 in.\r\nExtre");
    EXPECT_NE(extended.find("Sigma: 1.000 in.\r\n"), std::string::npos); // the two-shot group
    EXPECT_NE(extended.find("Extreme Spread: 1.910 MOA\r\n"), std::string::npos);
    EXPECT_NE(extended.find("p vs Best: 1.000\r\n"), std::string::npos);
    // Without the added lines the output is the plain one.
    std::string stripped;
    std::istringstream lines(extended);
    // getline splits at '\n', so each line keeps its '\r'; the unit checks look for " MOA\r" and "
    // mrad\r" at the line's end.
    for (std::string line; std::getline(lines, line);) {
        const bool added = line.find(" MOA\r") != std::string::npos ||
                           line.find(" mrad\r") != std::string::npos || line.rfind("p vs Best", 0) == 0 ||
                           line.rfind("Extreme Spread", 0) == 0 || line.rfind("Mean Radius", 0) == 0 ||
                           line.rfind("Width", 0) == 0 || line.rfind("Height", 0) == 0 ||
                           line.rfind("Figure of Merit", 0) == 0 || line.rfind("Diagonal", 0) == 0 ||
                           line.rfind("SD ", 0) == 0 || line.rfind("Sigma", 0) == 0 ||
                           line.rfind("CEP50", 0) == 0 || line.rfind("R90", 0) == 0;
        if (!added) {
            // Putting "\n" back after the retained '\r' rebuilds the original "\r\n" endings, so
            // the result compares equal to the plain output.
            stripped += line + "\n";
        }
    }
    EXPECT_EQ(stripped, plain);
}

TEST_F(ReportExtendedTest, JsonNamesAFileThatCannotBeReadAndTheExitSaysSo)
{
    ReportOptions options;
    // The missing file sits between two readable ones, so reporting must continue past it and
    // still give a failing exit.
    options.files = {three, dir.file("missing.qrw"), two};
    options.format = ReportFormat::Json;
    options.composite = true;
    EXPECT_EQ(run(options), 1);
    const std::string json = out.str();
    // Text reports are separated by a line of asterisks, so finding "***" would mean text leaked
    // into the JSON.
    EXPECT_EQ(json.find("***"), std::string::npos) << "no text report in JSON";
    EXPECT_NE(json.find("\"file\": \"" + dir.file("missing.qrw") + "\""), std::string::npos);
    // The failed file gets its own entry, with the open error as a string, instead of being
    // dropped.
    EXPECT_NE(json.find("\"error\": \"Cannot open " + dir.file("missing.qrw") + ": "), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"header\": \"Three\""), std::string::npos);
    // Pooled: five shots about their own centres, ν = 2 (5 - 2).
    EXPECT_NE(json.find("\"composite\": {\"file\": \"\", \"header\": \"\", \"unit\": \"in\", \"shots\": 5"),
              std::string::npos)
        << json;
    // The same failure is also written to the error stream.
    EXPECT_NE(err.str().find("missing.qrw"), std::string::npos);
}

TEST_F(ReportExtendedTest, OutputThatCannotBeWrittenIsAnError)
{
    ReportOptions options;
    options.files = {three};
    options.format = ReportFormat::Json;
    // With badbit set every later write fails, and runReport has to notice that instead of exiting
    // 0.
    out.setstate(std::ios::badbit); // as a full disk or a closed pipe leaves it
    EXPECT_EQ(run(options), 1);
    EXPECT_NE(err.str().find("quillrow-report: cannot write the output"), std::string::npos) << err.str();
}

TEST_F(ReportExtendedTest, CompositeInTextAndCsv)
{
    ReportOptions options;
    options.files = {three, two};
    options.composite = true;
    ASSERT_EQ(run(options), 0);
    // Three plus two shots give the composite's 5; the composite follows the last group's
    // separator line.
    EXPECT_NE(out.str().find("***********************************\r\nComposite of 2 groups\r\n"
                             "Number of Shots: 5\r\nNumber of Fliers: 0\r\nExtreme Spread: "),
              std::string::npos)
        << out.str();
    // Without --extended, the composite text leaves out the p vs Best comparison.
    EXPECT_EQ(out.str().find("p vs Best"), std::string::npos);

    out.str("");
    options.format = ReportFormat::Csv;
    ASSERT_EQ(run(options), 0);
    const std::string csv = out.str();
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4); // header, two groups, the composite
    const std::string quotedTwo = dir.file("two, \"\"quoted\"\".qrw");
    // The file name holds a comma and quotes, so the CSV field is wrapped in quotes with each
    // inner quote doubled.
    EXPECT_NE(csv.find("\r\n\"" + quotedTwo + "\",Two,in,2,0,2,1,2,0,"), std::string::npos) << csv;
    // The composite row leaves the file and header fields empty and counts all 5 shots.
    EXPECT_NE(csv.find("\r\n,,in,5,0,"), std::string::npos) << csv;
}

TEST_F(ReportExtendedTest, TheChartHasEveryFileInOrderInMinutesAtADistance)
{
    ReportOptions options;
    options.files = {two, dir.file("missing.qrw"), three};
    options.plotPath = dir.file("chart.svg");
    options.distance = 3600;
    // The chart is still saved even though the missing file makes the exit 1.
    EXPECT_EQ(run(options), 1); // the missing file
    EXPECT_EQ(chartPath, dir.file("chart.svg"));
    EXPECT_EQ(chart.unit, "MOA");
    ASSERT_EQ(chart.groups.size(), 3u);
    EXPECT_EQ(chart.groups[0].label, two);
    // The unreadable file keeps its place in the chart as a group with no figures.
    EXPECT_FALSE(chart.groups[1].extremeSpread);
    ASSERT_TRUE(chart.groups[0].extremeSpread && chart.groups[0].sigma);
    EXPECT_NEAR(*chart.groups[0].extremeSpread, 1.90986, 1e-4); // two inches at 100 yards

    options.files = {three};
    chartWorks = false;
    err.str("");
    // A failed chart save alone is enough to give exit 1, with the saver's reason on the error
    // stream.
    EXPECT_EQ(run(options), 1);
    EXPECT_NE(err.str().find("Cannot save " + dir.file("chart.svg") + ": disk full"), std::string::npos);
}

} // namespace
} // namespace quillrow
