/*
 * Checks the command-line layer of quillrow-report. parseReportArguments turns an argument list
 * into a variant holding ReportOptions, a UsageError, HelpRequested or VersionRequested, and
 * checkReportOutputs then checks the chosen output names against the input files. The output tests
 * use TempDir to build real files, hard and symbolic links, folders and a FIFO, so that name rules
 * and file-identity rules are both exercised. Most tests are tables walked in a loop, with
 * SCOPED_TRACE or a streamed message naming the failing case.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/HelpTexts.h"
#include "app/ReportOptions.h"
#include "support/TempDir.h"

using namespace quillrow;
using quillrow::testkit::TempDir;

TEST(ReportArguments, ParsesOptionsAndFiles)
{
    // Everything after "--" is taken as a file, so "--b.qrw" is an input and not an unknown
    // option.
    const auto parsed =
        parseReportArguments({"--cm", "a.qrw", "--bmp", "out.bmp", "--open-only", "--", "--b.qrw"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed));
    const auto& options = std::get<ReportOptions>(parsed);
    EXPECT_TRUE(options.centimetres);
    EXPECT_TRUE(options.openOnly);
    EXPECT_EQ(options.bitmapPath, "out.bmp");
    EXPECT_EQ(options.files, (std::vector<std::string>{"a.qrw", "--b.qrw"}));

    EXPECT_TRUE(std::holds_alternative<HelpRequested>(parseReportArguments({"--help"})));
    // Each is refused: no input at all, an option with no file, --bmp with no value, an unknown
    // option, an empty file name, an empty bitmap name, and an empty name after "--".
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"--cm"}, {"--bmp"}, {"--colour", "a.qrw"}, {"a.qrw", ""}, {"--bmp", "", "a.qrw"}, {"--", ""}};
    for (const auto& args : wrong) {
        EXPECT_TRUE(std::holds_alternative<UsageError>(parseReportArguments(args))) << args.size();
    }
}

TEST(ReportArguments, VersionNamesTheVersionThatAboutShows)
{
    // --version wins wherever it appears before "--", even alongside files or an unknown option
    // that would otherwise be a usage error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"a.qrw", "--version"}, {"--version", "--colour"}}) {
        EXPECT_TRUE(std::holds_alternative<VersionRequested>(parseReportArguments(args))) << args[0];
    }
    // After "--", "--version" is only a file name.
    const auto afterEnd = parseReportArguments({"--", "--version"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(afterEnd));
    EXPECT_EQ(std::get<ReportOptions>(afterEnd).files, std::vector<std::string>{"--version"});

    const std::string about = kAboutText;
    // rfind takes the last " - V" in the about text, and skipping its 4 characters leaves the
    // version itself, which reportVersion has to repeat followed by a newline.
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
    // The symbolic link lives in a subfolder and has an upper-case extension, so only resolving it
    // to its target can match it to the input.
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
    // The message names the output as the user gave it, and the input by its spelling in the file
    // list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportOptions options;
        options.files = c.files;
        options.bitmapPath = c.picture;
        const auto problem = checkReportOutputs(options);
        EXPECT_EQ(problem ? problem->message : "", c.problem);
    }
}

TEST(ReportArguments, ScaleAndCaliberTakeOnlyWhatCanBeDrawn)
{
    const struct {
        // For "1155" and "1200" the case comments give the size each caliber would be drawn at,
        // and the limit takes the scale into account: 500 passes at scale 2 while 1000 at scale 2,
        // 600 at scale 4 and 1200 at any scale here are refused. The order of --scale and
        // --caliber does not matter, and --cm does not save 1200.
        std::vector<std::string> args;    // a group file is added at the end
        std::optional<ScaleOption> scale; // as kept
        std::string caliber;              // as kept
        // Caliber text is kept exactly as typed when accepted ("5,56", "1e3"), but refused when it
        // has a unit glued on, a hex or infinite value, or overflows.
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
            // Each argument is cut to 20 characters so the 400-digit case still gives a readable
            // trace.
            shown.append("[").append(arg, 0, 20).append("] ");
        }
        SCOPED_TRACE(shown);
        const auto parsed = parseReportArguments(args);
        if (!c.refused.empty()) {
            ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
            const std::string& message = std::get<UsageError>(parsed).message;
            // rfind from position 0 tests that the message starts with the option's name followed
            // by a space.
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

TEST(ReportArguments, PdfAndItsPaper)
{
    const auto parsed = parseReportArguments({"--pdf", "out.pdf", "a.qrw"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(parsed));
    EXPECT_EQ(std::get<ReportOptions>(parsed).pdfPath, "out.pdf");
    // Without --paper, a PDF is set on Letter paper.
    EXPECT_EQ(std::get<ReportOptions>(parsed).paper, Paper::Letter);

    // --paper may come before or after --pdf and still applies to it.
    const auto a4 = parseReportArguments({"--paper", "a4", "a.qrw", "--pdf", "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(a4));
    EXPECT_EQ(std::get<ReportOptions>(a4).paper, Paper::A4);
    const auto letter = parseReportArguments({"--pdf", "out.pdf", "--paper", "letter", "a.qrw"});
    ASSERT_TRUE(std::holds_alternative<ReportOptions>(letter));
    EXPECT_EQ(std::get<ReportOptions>(letter).paper, Paper::Letter);

    // --paper on its own is refused, and its value must be exactly "letter" or "a4", so "A4" is
    // refused.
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
    // An input that happens to end in .pdf makes the identity check, not the extension check, the
    // one that refuses it.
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
