// quillrow-report: the analysis of the Go button for many group files, without a window.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/HeadlessUi.h"
#include "app/ReportTool.h"
#include "view/WindowLayout.h"
#include "view/qt/ImageCanvas.h"

namespace {

// The target surface is pictured at its design size, as the main window shows it at 96
// dots per inch.
constexpr double kScreenDpi = 96;

int usageError(const std::string& message)
{
    std::cerr << "quillrow-report: " << quillrow::escapeControlCharacters(message) << '\n'
              << quillrow::reportUsage();
    return 2;
}

int run(const std::vector<std::string>& args)
{
    const quillrow::ParsedArguments parsed = quillrow::parseReportArguments(args);
    if (std::holds_alternative<quillrow::HelpRequested>(parsed)) {
        std::cout << quillrow::reportUsage();
        return 0;
    }
    if (const auto* usage = std::get_if<quillrow::UsageError>(&parsed)) {
        return usageError(usage->message);
    }
    const auto& options = std::get<quillrow::ReportOptions>(parsed);
    if (const auto problem = quillrow::checkReportOutputs(options)) {
        return usageError(problem->message);
    }

    const double scale = quillrow::kTargetDesignSize - quillrow::kSurfaceScaleMargin;
    const int pixels = quillrow::surfacePicturePixels(quillrow::kTargetDesignSize, kScreenDpi);
    quillrow::ImageCanvas target(scale, scale, QSize(pixels, pixels));
    const quillrow::BitmapSaver saveBitmap = [&target](const std::string& path, std::string& error) {
        return target.saveBmp(path, error);
    };
    return quillrow::runReport(options, target, saveBitmap, std::cout, std::cerr);
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "quillrow-report: stopped: " << quillrow::escapeControlCharacters(e.what()) << '\n';
    } catch (...) {
        std::cerr << "quillrow-report: stopped by an unknown error\n";
    }
    return 1;
}
