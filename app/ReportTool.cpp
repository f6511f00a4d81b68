#include "app/ReportTool.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

#include "app/ExtendedReport.h"
#include "app/HeadlessUi.h"
#include "app/MainCommands.h"
#include "core/NumberParse.h"
#include "core/Text.h"
#include "core/Version.h"
#include "files/FileNames.h"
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

// Hands every write on to another stream buffer, first calling beforeWrite.
class NotifyingStreambuf : public std::streambuf {
public:
    NotifyingStreambuf(std::streambuf* target, std::function<void()> beforeWrite)
        : target_(target), beforeWrite_(std::move(beforeWrite))
    {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        beforeWrite_();
        return target_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        beforeWrite_();
        return target_->sputn(s, n);
    }
    int sync() override { return target_->pubsync(); }

private:
    std::streambuf* target_;
    std::function<void()> beforeWrite_;
};

} // namespace

std::optional<std::string> ProgressLine::update(int done, std::chrono::steady_clock::time_point now)
{
    if (!active_ || (written_ && now - last_ < kProgressInterval)) {
        return std::nullopt;
    }
    written_ = true;
    showing_ = true;
    last_ = now;
    std::string text = std::to_string(done).append("/").append(std::to_string(total_)).append(" files");
    width_ = std::max(width_, text.size());
    return std::string("\r").append(text);
}

std::string ProgressLine::clear()
{
    if (!showing_) {
        return {};
    }
    showing_ = false;
    return std::string("\r").append(width_, ' ').append("\r");
}

ParsedArguments parseReportArguments(const std::vector<std::string>& args)
{
    ReportOptions options;
    bool optionsEnded = false;
    bool paperGiven = false;
    bool distanceGiven = false;
    std::string distanceText;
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
        } else if (arg == "--version") {
            return VersionRequested{};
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
    if (options.extended && options.format != ReportFormat::Text) {
        return UsageError{
            "--extended adds lines to the text report; --format json and csv hold every figure"};
    }
    if (distanceGiven) {
        // A bare number is in yards for inches and in metres for centimetres.
        const ShootingDistance distance = parseShootingDistance(distanceText, !options.centimetres);
        if (!distance.error.empty()) {
            return UsageError{"--distance: " + distance.error};
        }
        options.distance = distance.inGroupUnit;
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
    if (!options.plotPath.empty()) {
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
    return std::string("quillrow-report ").append(QUILLROW_VERSION).append("\n");
}

namespace {

// The figures of the file just analysed; a file that could not be read has only its error.
GroupFigures figuresOfFile(const std::string& file, const ProgramState& state, const MainWindowState& window,
                           const std::string& error)
{
    GroupFigures g;
    g.file = file;
    g.error = error;
    if (!error.empty()) {
        return g;
    }
    g.header = window.mHeaderLine;
    g.shots = state.gShotCount;
    g.shotsInFile = window.mShotsInFile;
    g.kept = keptShots(state);
    g.fliers = g.shots - static_cast<int>(g.kept.size());
    g.stats = precisionStatistics(g.kept);
    return g;
}

GroupFigures poolOf(const std::vector<GroupFigures>& groups)
{
    std::vector<std::vector<ShotPoint>> pools;
    GroupFigures pool;
    for (const GroupFigures& g : groups) {
        if (g.error.empty()) {
            pools.push_back(g.kept);
            pool.fliers += g.fliers;
        }
    }
    pool.stats = compositeStatistics(pools);
    pool.shots = pool.stats.shots + pool.fliers;
    return pool;
}

ChartData chartOf(const std::vector<GroupFigures>& groups, const ExtendedSettings& settings)
{
    ChartData chart;
    chart.unit = settings.distance ? "MOA" : settings.inches ? "in." : "cm";
    const auto shown = [&](double length) {
        return settings.distance ? minutesOfAngle(length, *settings.distance) : length;
    };
    for (const GroupFigures& g : groups) {
        ChartGroup point;
        point.label = asUtf8(g.file);
        if (g.stats.sigma) {
            point.sigma = shown(*g.stats.sigma);
        }
        if (g.stats.sigmaInterval) {
            point.sigmaInterval =
                Interval{shown(g.stats.sigmaInterval->low), shown(g.stats.sigmaInterval->high)};
        }
        if (g.stats.extremeSpread) {
            point.extremeSpread = shown(*g.stats.extremeSpread);
        }
        chart.groups.push_back(point);
    }
    return chart;
}

} // namespace

int runReport(const ReportOptions& options, Canvas* target, const BitmapSaver& saveBitmap,
              std::ostream& realOut, std::ostream& realErr, const PdfPageMaker& startPdfPage,
              const ChartSaver& saveChart)
{
    // With a progress line, everything else written on the terminal first clears it.
    ProgressLine progress(static_cast<int>(options.files.size()), options.progressOnTerminal);
    const auto clearProgress = [&progress, &realErr] {
        const std::string blank = progress.clear();
        if (!blank.empty()) {
            realErr << blank << std::flush;
        }
    };
    const auto showProgress = [&](size_t done) {
        if (const auto text = progress.update(static_cast<int>(done), std::chrono::steady_clock::now())) {
            // The reports written so far come first, or they would land on the line.
            realOut.flush();
            realErr << *text << std::flush;
        }
    };
    // Also when the analysis stops on an error that escapes it.
    struct ClearAtEnd {
        const std::function<void()> clear;
        ~ClearAtEnd() { clear(); }
    } clearAtEnd{clearProgress};
    NotifyingStreambuf outBuffer(realOut.rdbuf(), clearProgress);
    NotifyingStreambuf errBuffer(realErr.rdbuf(), clearProgress);
    std::ostream guardedOut(&outBuffer);
    std::ostream guardedErr(&errBuffer);
    std::ostream& out = progress.active() && options.reportsOnTerminal ? guardedOut : realOut;
    std::ostream& err = progress.active() ? guardedErr : realErr;

    ProgramState state;
    HeadlessUi ui(err, "quillrow-report");
    MainCommands commands = target ? MainCommands(state, *target, ui) : MainCommands(state, ui);
    applyDisplayOptions(options, commands);
    // A header or a name may hold ESC sequences, NUL or line breaks: on a terminal they
    // would act, and they would break the report's nine lines.
    commands.setReportTextShown(escapeControlCharacters);
    // The report was calculated before the fliers are looked for; shots all on one point
    // simply have none.
    commands.setCalculateReminder(false);
    // Each name as absoluteName gives it, with the working folder asked once for all.
    std::error_code noFolder;
    const std::filesystem::path workingFolder = std::filesystem::current_path(noFolder);
    const auto absolute = [&](const std::string& file) {
        return file.starts_with('/') || noFolder ? file : (workingFolder / file).string();
    };

    // The reports wait for the end only when the figures after them compare every file.
    const bool figuresWanted = options.extended || options.composite ||
                               options.format != ReportFormat::Text || !options.plotPath.empty();
    std::vector<GroupFigures> groups;
    std::vector<std::string> reports;
    int status = 0;
    for (size_t i = 0; i < options.files.size(); ++i) {
        showProgress(i);
        const std::string& file = options.files[i];
        const std::string opened = absolute(file);
        ui.setSubject(file, opened);
        ui.results().setText("");
        ui.forgetLastMessage();
        std::string failure;
        bool analysed = false; // Open ran to its end, whether it read the file or not
        try {
            if (isScanName(file)) {
                ui.messageBox("a scanned target: mark its shots in Quillrow's Shot Scanner first", "",
                              MessageIcon::Exclamation);
                failure = ui.lastMessage();
            } else {
                ui.queueOpenName(opened);
                if (options.openOnly) {
                    commands.open();
                } else {
                    commands.go();
                }
                analysed = true;
                if (commands.window().mOpenFailed) {
                    failure = ui.lastMessage().empty() ? file + ": cannot be read" : ui.lastMessage();
                } else if (state.gShotCount <= 0) {
                    // A file without shots gives no report: as much a failure as one that
                    // cannot be read.
                    failure = ui.lastMessage().empty() ? file + ": " + kNoShotFileOpened : ui.lastMessage();
                }
            }
        } catch (const std::bad_alloc&) {
            ui.messageBox("not enough memory to analyse the file", "", MessageIcon::Exclamation);
            failure = ui.lastMessage();
        } catch (const std::exception& e) {
            ui.messageBox(std::string("the analysis stopped: ") + e.what(), "", MessageIcon::Exclamation);
            failure = ui.lastMessage();
        }
        if (!failure.empty()) {
            status = 1;
        }
        if (figuresWanted) {
            groups.push_back(figuresOfFile(file, state, commands.window(), failure));
        }
        const std::string report = analysed ? ui.results().text() : std::string();
        if (options.extended) {
            reports.push_back(report); // in step with groups
        } else if (options.format == ReportFormat::Text) {
            out << report;
        }
    }
    ui.clearSubject();
    clearProgress();

    ExtendedSettings settings;
    settings.inches = !options.centimetres;
    settings.distance = options.distance;
    settings.compared = options.files.size() >= 2;
    compareWithBest(groups);
    const GroupFigures pool = options.composite ? poolOf(groups) : GroupFigures{};
    if (options.format == ReportFormat::Text) {
        for (std::size_t i = 0; i < reports.size(); ++i) {
            out << reports[i];
            if (groups[i].error.empty()) {
                out << extendedText(groups[i], settings);
            }
        }
        if (options.composite) {
            int pooled = 0;
            for (const GroupFigures& g : groups) {
                pooled += g.error.empty() ? 1 : 0;
            }
            ExtendedSettings alone = settings;
            alone.compared = false;
            out << "***********************************\r\n"
                << "Composite of " << pooled << (pooled == 1 ? " group" : " groups") << "\r\n"
                << "Number of Shots: " << pool.shots << "\r\n"
                << "Number of Fliers: " << pool.fliers << "\r\n"
                << extendedText(pool, alone);
        }
    } else if (options.format == ReportFormat::Json) {
        out << extendedJson(groups, options.composite ? &pool : nullptr, settings);
    } else {
        out << extendedCsv(groups, options.composite ? &pool : nullptr, settings);
    }
    out.flush();
    if (!realOut.good()) {
        ui.messageBox("cannot write the output: standard output refused it", "", MessageIcon::Exclamation);
        status = 1;
    }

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
    if (!options.plotPath.empty()) {
        std::string error;
        if (!saveChart || !saveChart(options.plotPath, chartOf(groups, settings), error)) {
            ui.messageBox(
                error.empty()
                    ? std::string("Cannot save ").append(options.plotPath).append(": no chart writer")
                    : error,
                "", MessageIcon::Exclamation);
            status = 1;
        }
    }
    return status;
}

} // namespace quillrow
