// quillrow-report prints exactly what the results window shows after Go.

#include <gtest/gtest.h>

#include <QPushButton>
#include <sstream>

#include "app/ReportTool.h"
#include "app/qt/MainWindow.h"
#include "support/RealResultsUi.h"
#include "support/RecordingCanvas.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::RealResultsUi;

TEST(ReportMatchesWindow, SameTextAfterGo)
{
    testkit::TempDir dir;
    // Ten shots with CR LF line ends and a two-byte UTF-8 letter in the title; the last shot, 1.60
    // by -1.20, lies well outside the other nine, and the window is expected to count exactly one
    // flier.
    const std::string path =
        dir.write("group.qrw", "Ten-shot group, caf\xc3\xa9 range\r\n"
                               "0.10, 0.20\r\n0.35, -0.15\r\n-0.20, 0.05\r\n0.05, -0.30\r\n"
                               "0.25, 0.30\r\n-0.10, -0.10\r\n0.15, 0.00\r\n-0.25, 0.25\r\n"
                               "0.00, 0.10\r\n1.60, -1.20\r\n");
    ProgramState state;
    RealResultsUi ui(state);
    MainWindow window(state, &ui);
    // Go asks for a file through the scripted interface, which hands back this path.
    ui.answer(path);
    window.findChild<QPushButton*>("cmdGo")->click();
    const std::string shown = ui.resultsWindow().text();
    EXPECT_NE(shown.find("Number of Fliers: 1\r\n"), std::string::npos);

    ReportOptions options;
    options.files = {path};
    testkit::RecordingCanvas canvas;
    std::ostringstream out;
    std::ostringstream err;
    // The saver writes nothing and returns a default Outcome, so only the printed text is
    // compared.
    const BitmapSaver unused = [](const std::string&) { return Outcome<>(); };
    EXPECT_EQ(runReport(options, canvas, unused, out, err), 0);
    // The report must print exactly the text the window shows, CR LF line ends included.
    EXPECT_EQ(out.str(), shown);
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace quillrow
