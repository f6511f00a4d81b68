#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "view/BitmapExport.h"
#include "view/Canvas.h"
#include "view/ChartData.h"
#include "view/DisplayScale.h"
#include "view/PrinterPage.h"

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

// The progress line of quillrow-report, "\r<done>/<total> files", on a terminal only and
// only for many files; it is rewritten at most every kProgressInterval and cleared before
// anything else is written and at the end, so that no other text lands on it.
class ProgressLine {
public:
    static constexpr int kLeastFiles = 50;
    static constexpr std::chrono::milliseconds kProgressInterval{100};

    ProgressLine(int totalFiles, bool onTerminal)
        : total_(totalFiles), active_(onTerminal && totalFiles >= kLeastFiles)
    {}
    bool active() const { return active_; }
    // The text to write for done files at time now, or nothing: inactive, or the line
    // was written less than kProgressInterval ago.
    std::optional<std::string> update(int done, std::chrono::steady_clock::time_point now);
    // The text that blanks what was written last and puts the cursor back at the line's
    // start; empty when the line holds nothing.
    std::string clear();

private:
    int total_;
    bool active_;
    bool written_ = false; // ever
    bool showing_ = false; // now
    std::chrono::steady_clock::time_point last_;
    size_t width_ = 0;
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

// Writes the chart of --plot to the path; false with error set when it cannot.
using ChartSaver = std::function<bool(const std::string& path, const ChartData& chart, std::string& error)>;

// A new page printed to the PDF file path on the paper given.
using PdfPageMaker = std::function<std::unique_ptr<PrinterPage>(const std::string& path, Paper paper)>;

// Runs Open and Go's analysis on each file in turn, with the very commands of the main
// window, and writes each file's final report to out. Message boxes become one line each
// on err, naming the file they are about; whatever escapes the analysis of one file is
// reported and the next file follows. With --extended the further figures follow each
// report (all printed once every file is analysed, since each is compared with the best);
// --format json or csv prints those figures instead of the reports; --composite adds the
// pool of all groups. With --pdf, Print Target then prints the last file's target on a page
// of startPdfPage; with --plot, saveChart writes the chart. Returns the exit status: 0 when
// every file was analysed, 1 when a file could not be read or an output file not written.
// With progressOnTerminal, a progress line on err is cleared before any other text.
// The target surface is drawn only when given: the reports and the printed page need none,
// only --bmp saves its picture.
int runReport(const ReportOptions& options, Canvas* target, const BitmapSaver& saveBitmap, std::ostream& out,
              std::ostream& err, const PdfPageMaker& startPdfPage = {}, const ChartSaver& saveChart = {});
inline int runReport(const ReportOptions& options, Canvas& target, const BitmapSaver& saveBitmap,
                     std::ostream& out, std::ostream& err, const PdfPageMaker& startPdfPage = {},
                     const ChartSaver& saveChart = {})
{
    return runReport(options, &target, saveBitmap, out, err, startPdfPage, saveChart);
}

} // namespace quillrow
