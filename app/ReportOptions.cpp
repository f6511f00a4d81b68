/*
 * Turns the quillrow-report command line into a ReportOptions and checks the files that its
 * options would write. parseReportArguments reads the arguments in one pass, taking each option's
 * value from the next argument. Checks that depend on several options run after the loop, because
 * --cm, --scale and --pdf may come before or after the options they qualify. checkReportOutputs is
 * a separate pass over the finished options that looks at the file system through stat. Every
 * check stops at the first problem and returns it as a message.
 */
#include "app/ReportOptions.h"

#include <sys/stat.h>

#include "core/NumberParse.h"
#include "core/PrecisionStatistics.h"
#include "core/Text.h"
#include "core/Version.h"
#include "files/RegularFile.h"
#include "view/Caliber.h"

namespace quillrow {

namespace {

// An option that writes a file takes only a name with its extension (lower case here,
// any case given) that is none of the input files, however either is spelt, and that is
// a regular file if it exists.
std::optional<std::string> checkOutputFile(const std::string& option, const std::string& path,
                                           const std::string& extension,
                                           const std::vector<std::string>& inputs)
{
    // The extension is checked before the file system is touched, so a wrong name is refused even
    // when nothing exists at that path.
    if (!endsWithIgnoringCase(path, extension)) {
        return option + " " + path + ": the name must end in \"" + extension + "\"";
    }
    struct stat output {};
    // Any stat failure, usually a path that does not exist yet, accepts the name. In that case no
    // comparison with the inputs is made.
    if (::stat(path.c_str(), &output) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(output.st_mode)) {
        return option + " " + path + ": " + (S_ISDIR(output.st_mode) ? "a folder" : "not a regular file");
    }
    // Only an existing output can be one of the inputs, and isSameFile decides this whatever the
    // spelling of either name.
    for (const std::string& input : inputs) {
        if (isSameFile(input, path)) {
            return option + " " + path + " is the input file " + input + ": it would be overwritten";
        }
    }
    return std::nullopt;
}

// A calibre given on the command line: a caption of the table, or a diameter that is a
// whole typed number (millimetres above 1, inches up to 1) whose circle fits at the unit
// and scale given. Unlike the dialog's box there is no fallback: a mistake is an error.
std::optional<std::string> checkCaliber(const ReportOptions& options)
{
    // A caption of the calibre table is accepted as given. The unit and the scale are not checked
    // for it.
    if (caliberNamed(options.caliber)) {
        return std::nullopt;
    }
    const std::string problem = "--caliber " + options.caliber + ": ";
    const ParsedNumber parsed = parseTypedNumber(options.caliber);
    if (parsed.status == ParsedNumber::Status::OutOfRange) {
        return problem + "too large to draw";
    }
    // The number must span the whole text: a 6-character text whose number covers only 4
    // characters is refused. Any status other than Ok and OutOfRange gives the same message.
    if (parsed.status != ParsedNumber::Status::Ok || parsed.length != options.caliber.size()) {
        return problem +
               "not a caliber (.22 .243 .308 .357 .41 .429 .451 .458, 5 mm to 10 mm) nor a diameter "
               "(millimetres above 1, inches up to 1)";
    }
    // Written as a negation so that a NaN value is refused along with zero and negative values.
    if (!(parsed.value > 0)) {
        return problem + "the diameter must be above 0";
    }
    // The diameter is read in the report's unit, which is centimetres only with --cm.
    const bool inches = !options.centimetres;
    // With no --scale, the circle must fit at life size.
    const ScaleOption scale = options.scale.value_or(ScaleOption::LifeSize);
    if (!specifiedRadius(parsed.value, inches, scaleTwipsPerUnit(scale, inches))) {
        return problem + "too large to draw at this scale";
    }
    return std::nullopt;
}

} // namespace

ParsedArguments parseReportArguments(const std::vector<std::string>& args)
{
    // The distance text is kept raw until the end, because its bare-number unit depends on --cm,
    // which may come later.
    ReportOptions options;
    bool optionsEnded = false;
    bool paperGiven = false;
    bool distanceGiven = false;
    std::string distanceText;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument is refused anywhere, even after "--" where it would otherwise be a
        // file name.
        if (arg.empty()) {
            return UsageError{"an empty file name"};
        }
        // After "--" every argument is a file. A lone "-" is also a file, since it has nothing
        // after the dash.
        if (optionsEnded || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            return HelpRequested{};
        } else if (arg == "--version") {
            return VersionRequested{};
        } else if (arg == "--cm") {
            options.centimetres = true;
        } else if (arg == "--open-only") {
            options.openOnly = true;
        } else if (arg == "--bmp") {
            // The next argument is taken as the name whatever it looks like: "--bmp --cm" writes a
            // bitmap named "--cm". Only an empty name is refused, after it is consumed.
            if (i + 1 == args.size()) {
                return UsageError{"--bmp needs the name of the bitmap to write"};
            }
            options.bitmapPath = args[++i];
            if (options.bitmapPath.empty()) {
                return UsageError{"--bmp needs the name of the bitmap to write"};
            }
        } else if (arg == "--pdf") {
            // Here emptiness is checked before the value is consumed. The outcome is the same
            // usage error.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return UsageError{"--pdf needs the name of the PDF file to write"};
            }
            options.pdfPath = args[++i];
        } else if (arg == "--paper") {
            if (i + 1 == args.size()) {
                return UsageError{"--paper needs a paper: letter or a4"};
            }
            // Paper names are compared exactly: "A4" or "Letter" is refused.
            if (args[i + 1] == "letter") {
                options.paper = Paper::Letter;
            } else if (args[i + 1] == "a4") {
                options.paper = Paper::A4;
            } else {
                return UsageError{"--paper " + args[i + 1] + ": the paper must be letter or a4"};
            }
            // Recorded so that the check after the loop can refuse --paper without --pdf,
            // whichever order they came in.
            paperGiven = true;
            ++i;
        } else if (arg == "--scale") {
            if (i + 1 == args.size()) {
                return UsageError{"--scale needs a scale: 1/4, 1/2, 1, 2 or 4"};
            }
            const auto scale = scaleOptionNamed(args[i + 1]);
            if (!scale) {
                return UsageError{"--scale " + args[i + 1] + ": the scale must be 1/4, 1/2, 1, 2 or 4"};
            }
            // A repeated option overwrites the earlier value; the last one given wins. The same
            // holds for the other options.
            options.scale = scale;
            ++i;
        } else if (arg == "--extended") {
            options.extended = true;
        } else if (arg == "--composite") {
            options.composite = true;
        } else if (arg == "--format") {
            if (i + 1 == args.size()) {
                return UsageError{"--format needs a format: text, json or csv"};
            }
            const std::string& format = args[++i];
            if (format == "text") {
                options.format = ReportFormat::Text;
            } else if (format == "json") {
                options.format = ReportFormat::Json;
            } else if (format == "csv") {
                options.format = ReportFormat::Csv;
            } else {
                return UsageError{"--format " + format + ": the format must be text, json or csv"};
            }
        } else if (arg == "--distance") {
            if (i + 1 == args.size()) {
                return UsageError{"--distance needs a distance such as 100yd, 100m or 300ft"};
            }
            // Validated only after the loop, once --cm is known.
            distanceText = args[++i];
            distanceGiven = true;
        } else if (arg == "--plot") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return UsageError{"--plot needs the name of the chart to write (.svg or .png)"};
            }
            options.plotPath = args[++i];
        } else if (arg == "--caliber") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return UsageError{"--caliber needs a caliber such as .308 or \"6.5 mm\", or a diameter"};
            }
            // Kept as typed and checked after the loop, because the check needs the final --cm and
            // --scale.
            options.caliber = args[++i];
        } else {
            return UsageError{"unknown option " + arg};
        }
    }
    // The checks after the loop run in a fixed order, so only the first failing one is reported.
    if (paperGiven && options.pdfPath.empty()) {
        return UsageError{"--paper is the paper of --pdf, which is not given"};
    }
    if (options.files.empty()) {
        return UsageError{"no group file given"};
    }
    // json and csv already hold every figure, so --extended goes only with the text format.
    if (options.extended && options.format != ReportFormat::Text) {
        return UsageError{
            "--extended adds lines to the text report; --format json and csv hold every figure"};
    }
    if (distanceGiven) {
        // A bare number is in yards for inches and in metres for centimetres.
        const Outcome<double> distance = parseShootingDistance(distanceText, !options.centimetres);
        if (!distance) {
            return UsageError{"--distance: " + distance.message()};
        }
        // The value is stored in the report's unit as parseShootingDistance returns it.
        options.distance = *distance;
    }
    if (!options.caliber.empty()) {
        // checkCaliber returns a message only for a problem, so any returned text becomes the
        // error.
        if (auto problem = checkCaliber(options)) {
            return UsageError{*problem};
        }
    }
    return options;
}

// Checked in the order --bmp, --pdf, --plot. The first problem ends the check.
std::optional<UsageError> checkReportOutputs(const ReportOptions& options)
{
    if (!options.bitmapPath.empty()) {
        if (auto problem = checkOutputFile("--bmp", options.bitmapPath, ".bmp", options.files)) {
            return UsageError{*problem};
        }
    }
    if (!options.pdfPath.empty()) {
        if (auto problem = checkOutputFile("--pdf", options.pdfPath, ".pdf", options.files)) {
            return UsageError{*problem};
        }
    }
    if (!options.plotPath.empty()) {
        // The extension decides the chart format regardless of case: "chart.PNG" counts as png,
        // and the output check then uses ".png".
        const bool png = endsWithIgnoringCase(options.plotPath, ".png");
        if (!png && !endsWithIgnoringCase(options.plotPath, ".svg")) {
            return UsageError{"--plot " + options.plotPath + ": the name must end in \".svg\" or \".png\""};
        }
        if (auto problem =
                checkOutputFile("--plot", options.plotPath, png ? ".png" : ".svg", options.files)) {
            return UsageError{*problem};
        }
    }
    return std::nullopt;
}

const char* reportUsage()
{
    // The usage text describes the options parseReportArguments accepts and their allowed values.
    // Changes to either should be kept in step.
    return "Usage: quillrow-report [--cm] [--scale S] [--caliber C] [--open-only] [--bmp OUT.bmp]\n"
           "                       [--pdf OUT.pdf [--paper letter|a4]] [--extended] [--format F]\n"
           "                       [--composite] [--distance D] [--plot OUT.svg|OUT.png] FILE...\n"
           "Analyses each group file as the Go button does and prints its report.\n"
           "  --cm           read and report in centimetres\n"
           "  --scale S      draw one unit S units long: 1/4, 1/2, 1 (life size), 2 or 4\n"
           "  --caliber C    draw shots as holes of caliber C: .22 .243 .308 .357 .41 .429\n"
           "                 .451 .458, \"5 mm\" \"5.5 mm\" ... \"10 mm\", or a diameter:\n"
           "                 millimetres above 1, inches up to 1 (\"5.56\", \".17\")\n"
           "  --open-only    stop after opening (no flier identification)\n"
           "  --bmp OUT.bmp  save the target after the last file as a Windows bitmap\n"
           "  --pdf OUT.pdf  print the target page of the last file to a PDF file, as Print\n"
           "                 Target prints it: the grid, the shots and the report\n"
           "  --paper P      the paper of --pdf: letter (the default) or a4\n"
           "  --extended     after each report, the further figures: spreads, sd, sigma with\n"
           "                 its 90 % interval, CEP50, R90, and with two or more files the\n"
           "                 p-value of the F test against the smallest sigma\n"
           "  --format F     text (the reports, the default), json or csv (every figure)\n"
           "  --composite    also the figures of all groups pooled, each about its own centre\n"
           "  --distance D   the shooting distance for true MOA and mrad: 100yd, 100m, 300ft;\n"
           "                 a bare number is in yards (inches) or metres (--cm)\n"
           "  --plot OUT     a chart of each file's sigma and extreme spread, .svg or .png\n"
           "  --version      print the version and exit\n";
}

std::string reportVersion()
{
    // QUILLROW_VERSION is appended as it stands, followed by a single line end.
    return std::string("quillrow-report ").append(QUILLROW_VERSION).append("\n");
}

} // namespace quillrow
