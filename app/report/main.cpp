// quillrow-report: the analysis of the Go button for many group files, without a window.

#include <iostream>
#include <string>
#include <vector>

#include "app/ReportTool.h"
#include "view/WindowLayout.h"
#include "view/qt/ImageCanvas.h"

namespace {

// The target surface is pictured at its design size, as the main window shows it at 96
// dots per inch.
constexpr double kScreenDpi = 96;

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const quillrow::ParsedArguments parsed = quillrow::parseReportArguments(args);
    if (std::holds_alternative<quillrow::HelpRequested>(parsed)) {
        std::cout << quillrow::reportUsage();
        return 0;
    }
    if (const auto* usage = std::get_if<quillrow::UsageError>(&parsed)) {
        std::cerr << "quillrow-report: " << usage->message << '\n' << quillrow::reportUsage();
        return 2;
    }

    const double scale = quillrow::kTargetDesignSize - quillrow::kSurfaceScaleMargin;
    const int pixels = quillrow::surfacePicturePixels(quillrow::kTargetDesignSize, kScreenDpi);
    quillrow::ImageCanvas target(scale, scale, QSize(pixels, pixels));
    const quillrow::BitmapSaver saveBitmap = [&target](const std::string& path, std::string& error) {
        return target.saveBmp(path, error);
    };
    return quillrow::runReport(std::get<quillrow::ReportOptions>(parsed), target, saveBitmap, std::cout,
                               std::cerr);
}
