#include "app/ReportTool.h"

#include <sys/stat.h>

#include <filesystem>
#include <new>
#include <ostream>

#include "app/HeadlessUi.h"
#include "app/MainCommands.h"
#include "core/NumberParse.h"
#include "files/GroupFile.h"
#include "files/RegularFile.h"
#include "view/Caliber.h"

namespace quillrow {

namespace {

// The name as the open dialog would give it: an absolute path. Nothing is normalised
// away: after a symbolic link, ".." leads where the system takes it.
std::string absoluteName(const std::string& file)
{
    std::error_code error;
    const auto path = std::filesystem::absolute(file, error);
    return error ? file : path.string();
}

bool endsWithIgnoringCase(const std::string& name, const std::string& suffix)
{
    if (name.size() < suffix.size()) {
        return false;
    }
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = name[name.size() - suffix.size() + i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != suffix[i]) {
            return false;
        }
    }
    return true;
}

// An option that writes a file takes only a name with its extension (lower case here,
// any case given) that is none of the input files, however either is spelt, and that is
// a regular file if it exists.
std::optional<std::string> checkOutputFile(const std::string& option, const std::string& path,
                                           const std::string& extension,
                                           const std::vector<std::string>& inputs)
{
    if (!endsWithIgnoringCase(path, extension)) {
        return option + " " + path + ": the name must end in \"" + extension + "\"";
    }
    struct stat output {};
    if (::stat(path.c_str(), &output) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(output.st_mode)) {
        return option + " " + path + ": " + (S_ISDIR(output.st_mode) ? "a folder" : "not a regular file");
    }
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
    if (caliberNamed(options.caliber)) {
        return std::nullopt;
    }
    const std::string problem = "--caliber " + options.caliber + ": ";
    const ParsedNumber parsed = parseTypedNumber(options.caliber);
    if (parsed.status == ParsedNumber::Status::OutOfRange) {
        return problem + "too large to draw";
    }
    if (parsed.status != ParsedNumber::Status::Ok || parsed.length != options.caliber.size()) {
        return problem +
               "not a caliber (.22 .243 .308 .357 .41 .429 .451 .458, 5 mm to 10 mm) nor a diameter "
               "(millimetres above 1, inches up to 1)";
    }
    if (!(parsed.value > 0)) {
        return problem + "the diameter must be above 0";
    }
    const bool inches = !options.centimetres;
    const ScaleOption scale = options.scale.value_or(ScaleOption::LifeSize);
    if (!specifiedRadius(parsed.value, inches, scaleTwipsPerUnit(scale, inches))) {
        return problem + "too large to draw at this scale";
    }
    return std::nullopt;
}

// Sets the unit, the scale and the calibre as the window's menu and dialogs would, in
// that order whatever the order of the command line.
void applyDisplayOptions(const ReportOptions& options, MainCommands& commands)
{
    if (options.centimetres) {
        commands.switchToMetric();
    }
    if (options.scale) {
        commands.selectScale(*options.scale);
    }
    if (options.caliber.empty()) {
        return;
    }
    if (const auto index = caliberNamed(options.caliber)) {
        commands.selectCaliber(*index);
    } else {
        commands.selectSpecify(options.caliber);
    }
}

} // namespace

ParsedArguments parseReportArguments(const std::vector<std::string>& args)
{
    ReportOptions options;
    bool optionsEnded = false;
    bool paperGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.empty()) {
            return UsageError{"an empty file name"};
        }
        if (optionsEnded || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            return HelpRequested{};
        } else if (arg == "--cm") {
            options.centimetres = true;
        } else if (arg == "--open-only") {
            options.openOnly = true;
        } else if (arg == "--bmp") {
            if (i + 1 == args.size()) {
                return UsageError{"--bmp needs the name of the bitmap to write"};
            }
            options.bitmapPath = args[++i];
            if (options.bitmapPath.empty()) {
                return UsageError{"--bmp needs the name of the bitmap to write"};
            }
        } else if (arg == "--pdf") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return UsageError{"--pdf needs the name of the PDF file to write"};
            }
            options.pdfPath = args[++i];
        } else if (arg == "--paper") {
            if (i + 1 == args.size()) {
                return UsageError{"--paper needs a paper: letter or a4"};
            }
            if (args[i + 1] == "letter") {
                options.paper = Paper::Letter;
            } else if (args[i + 1] == "a4") {
                options.paper = Paper::A4;
            } else {
                return UsageError{"--paper " + args[i + 1] + ": the paper must be letter or a4"};
            }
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
            options.scale = scale;
            ++i;
        } else if (arg == "--caliber") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return UsageError{"--caliber needs a caliber such as .308 or \"6.5 mm\", or a diameter"};
            }
            options.caliber = args[++i];
        } else {
            return UsageError{"unknown option " + arg};
        }
    }
    if (paperGiven && options.pdfPath.empty()) {
        return UsageError{"--paper is the paper of --pdf, which is not given"};
    }
    if (options.files.empty()) {
        return UsageError{"no group file given"};
    }
    if (!options.caliber.empty()) {
        if (auto problem = checkCaliber(options)) {
            return UsageError{*problem};
        }
    }
    return options;
}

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
    return std::nullopt;
}

const char* reportUsage()
{
    return "Usage: quillrow-report [--cm] [--scale S] [--caliber C] [--open-only] [--bmp OUT.bmp]\n"
           "                       [--pdf OUT.pdf [--paper letter|a4]] FILE...\n"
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
           "  --paper P      the paper of --pdf: letter (the default) or a4\n";
}

int runReport(const ReportOptions& options, Canvas& target, const BitmapSaver& saveBitmap, std::ostream& out,
              std::ostream& err, const PdfPageMaker& startPdfPage)
{
    ProgramState state;
    HeadlessUi ui(err, "quillrow-report");
    MainCommands commands(state, target, ui);
    applyDisplayOptions(options, commands);

    int status = 0;
    for (const std::string& file : options.files) {
        const std::string opened = absoluteName(file);
        ui.setSubject(file, opened);
        ui.results().setText("");
        try {
            if (isScanName(file)) {
                ui.messageBox("a scanned target: mark its shots in Quillrow's Shot Scanner first", "",
                              MessageIcon::Exclamation);
                status = 1;
                continue;
            }
            ui.queueOpenName(opened);
            if (options.openOnly) {
                commands.open();
            } else {
                commands.go();
            }
            if (commands.window().mOpenFailed) {
                status = 1;
            }
        } catch (const std::bad_alloc&) {
            ui.messageBox("not enough memory to analyse the file", "", MessageIcon::Exclamation);
            status = 1;
            continue;
        } catch (const std::exception& e) {
            ui.messageBox(std::string("the analysis stopped: ") + e.what(), "", MessageIcon::Exclamation);
            status = 1;
            continue;
        }
        out << ui.results().text();
    }
    ui.clearSubject();
    out.flush();

    if (!options.bitmapPath.empty()) {
        std::string error;
        if (!saveBitmap(options.bitmapPath, error)) {
            ui.messageBox(error, "", MessageIcon::Exclamation);
            status = 1;
        }
    }
    if (!options.pdfPath.empty()) {
        if (startPdfPage) {
            ui.setPrinter([&options, &startPdfPage] { return startPdfPage(options.pdfPath, options.paper); });
        }
        // Messages of the printing are about the page: they name the PDF file.
        ui.setSubject(options.pdfPath, options.pdfPath);
        if (!commands.printTarget()) {
            status = 1;
        }
        ui.clearSubject();
    }
    return status;
}

} // namespace quillrow
