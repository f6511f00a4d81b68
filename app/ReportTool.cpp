#include "app/ReportTool.h"

#include <filesystem>
#include <ostream>

#include "app/HeadlessUi.h"
#include "app/MainCommands.h"
#include "core/UnitSwitch.h"
#include "files/GroupFile.h"

namespace quillrow {

namespace {

// The name as the open dialog would give it: an absolute path.
std::string absoluteName(const std::string& file)
{
    std::error_code error;
    const auto path = std::filesystem::absolute(file, error);
    return error ? file : path.lexically_normal().string();
}

} // namespace

ParsedArguments parseReportArguments(const std::vector<std::string>& args)
{
    ReportOptions options;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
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
        } else {
            return UsageError{"unknown option " + arg};
        }
    }
    if (options.files.empty()) {
        return UsageError{"no group file given"};
    }
    return options;
}

const char* reportUsage()
{
    return "Usage: quillrow-report [--cm] [--open-only] [--bmp OUT.bmp] FILE...\n"
           "Analyses each group file as the Go button does and prints its report.\n"
           "  --cm           read and report in centimetres\n"
           "  --open-only    stop after opening (no flier identification)\n"
           "  --bmp OUT.bmp  save the target after the last file as a Windows bitmap\n";
}

int runReport(const ReportOptions& options, Canvas& target, const BitmapSaver& saveBitmap, std::ostream& out,
              std::ostream& err)
{
    ProgramState state;
    HeadlessUi ui(err, "quillrow-report");
    MainCommands commands(state, target, ui);
    if (options.centimetres) {
        switchToCentimetres(state);
    }

    int status = 0;
    for (const std::string& file : options.files) {
        if (isBitmapName(file)) {
            ui.messageBox(file + " is a scanned target: mark its shots in Quillrow's Shot Scanner first", "",
                          MessageIcon::Exclamation);
            status = 1;
            continue;
        }
        ui.queueOpenName(absoluteName(file));
        ui.results().setText("");
        if (options.openOnly) {
            commands.open();
        } else {
            commands.go();
        }
        if (commands.window().mOpenFailed) {
            status = 1;
        }
        out << ui.results().text();
    }
    out.flush();

    if (!options.bitmapPath.empty()) {
        std::string error;
        if (!saveBitmap(options.bitmapPath, error)) {
            ui.messageBox(error, "", MessageIcon::Exclamation);
            status = 1;
        }
    }
    return status;
}

} // namespace quillrow
