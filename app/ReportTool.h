#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/ReportOptions.h"
#include "view/BitmapExport.h"
#include "view/Canvas.h"
#include "view/ChartData.h"
#include "view/PrinterPage.h"

namespace quillrow {

// Writes the chart of --plot to the path; false with error set when it cannot.
using ChartSaver = std::function<Outcome<>(const std::string& path, const ChartData& chart)>;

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
