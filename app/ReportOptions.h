#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "view/DisplayScale.h"

namespace quillrow {

// The paper of a printed target page.
enum class Paper { Letter, A4 };

// What the report prints on standard output.
enum class ReportFormat { Text, Json, Csv };

struct ReportOptions {
    bool centimetres = false;                 // --cm
    bool openOnly = false;                    // --open-only
    std::string bitmapPath;                   // --bmp OUT.bmp
    std::string pdfPath;                      // --pdf OUT.pdf
    Paper paper = Paper::Letter;              // --paper letter|a4
    std::optional<ScaleOption> scale;         // --scale 1/4|1/2|1|2|4
    std::string caliber;                      // --caliber NAME|VALUE, checked to be drawable
    bool extended = false;                    // --extended: the further figures after each report
    ReportFormat format = ReportFormat::Text; // --format text|json|csv
    bool composite = false;                   // --composite
    std::optional<double> distance;           // --distance D, in the report's unit
    std::string plotPath;                     // --plot OUT.svg|OUT.png
    std::vector<std::string> files;
    // Standard error is a terminal: a progress line may be shown there (ProgressLine).
    bool progressOnTerminal = false;
    // Standard output shows on that terminal too: each report blanks the line first.
    bool reportsOnTerminal = false;
};

struct UsageError {
    std::string message;
};
struct HelpRequested {};
struct VersionRequested {};

using ParsedArguments = std::variant<ReportOptions, UsageError, HelpRequested, VersionRequested>;

// Reads the command line of quillrow-report (without the program name). An empty name
// is a usage error, and so is a calibre that is neither a caption of the calibre table
// nor a whole number above 0 whose circle can be drawn at the chosen unit and scale.
ParsedArguments parseReportArguments(const std::vector<std::string>& args);

// Checks, before anything is read or written, every file that an option would write:
// its name must end in the option's extension (any case) and it must not be one of the
// input files (the same file by device and inode, however either is spelt); an existing
// one must be a regular file.
std::optional<UsageError> checkReportOutputs(const ReportOptions& options);

const char* reportUsage();

// What --version prints: "quillrow-report <version>" and a line end.
std::string reportVersion();

} // namespace quillrow
