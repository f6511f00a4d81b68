#include "app/ReportTool.h"

#include <filesystem>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "app/ExtendedReport.h"
#include "app/HeadlessUi.h"
#include "app/MainCommands.h"
#include "app/ProgressLine.h"
#include "core/Text.h"
#include "files/FileNames.h"
#include "view/Caliber.h"

namespace quillrow {

namespace {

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
    ProgressStreams progress(static_cast<int>(options.files.size()), options.progressOnTerminal,
                             options.reportsOnTerminal, realOut, realErr);
    std::ostream& out = progress.out();
    std::ostream& err = progress.err();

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
        progress.show(i);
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
    progress.clear();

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
        if (Outcome<> saved = saveBitmap(options.bitmapPath); !saved) {
            ui.messageBox(saved.message(), "", MessageIcon::Exclamation);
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
        const Outcome<> saved = saveChart ? saveChart(options.plotPath, chartOf(groups, settings))
                                          : cannotSave(options.plotPath, "no chart writer");
        if (!saved) {
            ui.messageBox(saved.message(), "", MessageIcon::Exclamation);
            status = 1;
        }
    }
    return status;
}

} // namespace quillrow
