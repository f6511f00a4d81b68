// quillrow-report: the analysis of the Go button for many group files, without a window.

#include <unistd.h>

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessUi.h"
#include "app/ReportOptions.h"
#include "app/ReportTool.h"
#include "view/WindowLayout.h"
#include "view/qt/ImageCanvas.h"
#include "view/qt/PdfFilePage.h"
#include "view/qt/SigmaChart.h"

namespace {

// The target surface is pictured at its design size, as the main window shows it at 96
// dots per inch.
constexpr double kScreenDpi = 96;
// The resolution of a printed page, as a high-resolution printer prints.
constexpr int kPrinterDpi = 1200;

std::unique_ptr<quillrow::PrinterPage> pdfPage(const std::string& path, quillrow::Paper paper)
{
    const QPageSize size(paper == quillrow::Paper::A4 ? QPageSize::A4 : QPageSize::Letter);
    const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    return std::make_unique<quillrow::PdfFilePage>(path, layout, kPrinterDpi);
}

// Qt's own notes (such as a missing runtime folder of the offscreen platform) are no
// messages of this program: standard error carries only lines about the files.
void quietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << "quillrow-report: " << quillrow::escapeControlCharacters(message.toStdString()) << '\n';
    }
}

int usageError(const std::string& message)
{
    std::cerr << "quillrow-report: " << quillrow::escapeControlCharacters(message) << '\n'
              << quillrow::reportUsage();
    return 2;
}

// Prints what was asked for on standard output; a full disk or a closed pipe there is a
// failure like any other write that fails.
int printAsked(const std::string& text)
{
    std::cout << text << std::flush;
    if (!std::cout.good()) {
        std::cerr << "quillrow-report: cannot write the output: standard output refused it\n";
        return 1;
    }
    return 0;
}

int run(const std::vector<std::string>& args)
{
    const quillrow::ParsedArguments parsed = quillrow::parseReportArguments(args);
    if (std::holds_alternative<quillrow::HelpRequested>(parsed)) {
        return printAsked(quillrow::reportUsage());
    }
    if (std::holds_alternative<quillrow::VersionRequested>(parsed)) {
        return printAsked(quillrow::reportVersion());
    }
    if (const auto* usage = std::get_if<quillrow::UsageError>(&parsed)) {
        return usageError(usage->message);
    }
    quillrow::ReportOptions options = std::get<quillrow::ReportOptions>(parsed);
    // Progress is for a person watching: never in a pipe or a file, where scripts read.
    options.progressOnTerminal = isatty(STDERR_FILENO) == 1;
    options.reportsOnTerminal = isatty(STDOUT_FILENO) == 1;
    if (const auto problem = quillrow::checkReportOutputs(options)) {
        return usageError(problem->message);
    }

    // Text on a printed page or a chart needs the fonts of a GUI application; it never
    // shows a window.
    // Qt sees only the program's name: a file called "-platform" is no option of Qt's.
    static char programName[] = "quillrow-report";
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    std::optional<QGuiApplication> app;
    if (!options.pdfPath.empty() || !options.plotPath.empty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietQtMessages);
        app.emplace(qtArgc, qtArgv);
    }

    // The target surface is pictured only to be saved: the reports and the printed page
    // need none.
    if (options.bitmapPath.empty()) {
        return quillrow::runReport(options, nullptr, {}, std::cout, std::cerr, pdfPage,
                                   quillrow::saveSigmaChart);
    }
    const double scale = quillrow::kTargetDesignSize - quillrow::kSurfaceScaleMargin;
    const int pixels = quillrow::surfacePicturePixels(quillrow::kTargetDesignSize, kScreenDpi);
    quillrow::ImageCanvas target(scale, scale, QSize(pixels, pixels));
    const quillrow::BitmapSaver saveBitmap = [&target](const std::string& path) {
        return target.saveBmp(path);
    };
    return quillrow::runReport(options, target, saveBitmap, std::cout, std::cerr, pdfPage,
                               quillrow::saveSigmaChart);
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        return run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "quillrow-report: stopped: " << quillrow::escapeControlCharacters(e.what()) << '\n';
    } catch (...) {
        std::cerr << "quillrow-report: stopped by an unknown error\n";
    }
    return 1;
}
