// The window under a locale with a decimal comma (the test run sets one): reports and
// group files keep "." and every digit in its place.

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/qt/MainWindow.h"
#include "support/CommaLocale.h"
#include "support/RealResultsUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::RealResultsUi;
using testkit::TempDir;

TEST(CommaLocaleWindow, ReportsAndSavesNumbersWithADecimalPoint)
{
    if (testkit::commaLocaleExpected()) {
        // QApplication took the locale from the environment, as it does for the program.
        testkit::expectCommaLocaleInForce();
    }
    TempDir dir;
    std::string body = "Twenty shots\r\n";
    for (int i = 0; i < 10; ++i) {
        body += "0.347, 0.31\r\n0.348, 0.31\r\n";
    }
    const std::string group = dir.write("twenty.qrw", body);
    ProgramState state;
    RealResultsUi ui(state);
    MainWindow window(state, &ui);

    ui.answer(group);
    window.findChild<QPushButton*>("cmdGo")->click();
    EXPECT_EQ(ui.resultsWindow().text(), "***********************************\r\n"
                                         "file : " +
                                             group +
                                             "\r\n"
                                             "Twenty shots\r\n"
                                             "Number of Shots: 20\r\n"
                                             "Number of Fliers: 0\r\n"
                                             "Group Size: 0.001 in.\r\n"
                                             "Average Radius: 0.001 in.\r\n"
                                             "Radius Standard Deviation: 0.000 in.\r\n"
                                             "Group Center: (0.348, 0.310)\r\n");

    const std::string saved = dir.file("saved.qrw");
    ui.answer(saved);
    window.findChild<QAction*>("mnuSaveAs")->trigger();
    std::string expected = "From " + saved + "\r\n";
    for (int i = 0; i < 10; ++i) {
        expected += "0.347,   0.310\r\n0.348,   0.310\r\n";
    }
    EXPECT_EQ(TempDir::read(saved), expected);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
}

} // namespace
} // namespace quillrow
