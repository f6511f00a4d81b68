// The settings file through the main window: read while it loads, written when it closes.

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScannerCommands.h"
#include "app/qt/MagicNumberDialog.h"
#include "app/qt/MainWindow.h"
#include "app/qt/ShotScannerWindow.h"
#include "core/MagicNumber.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;
using testkit::TempDir;

// The lines of a file ended by CR LF, and what follows the last one.
std::vector<std::string> recordsOf(const std::string& text)
{
    // Splits text at each CR LF, the record separator of the settings file.
    std::vector<std::string> lines;
    size_t start = 0;
    // Each pass takes the text up to the next CR LF, then moves start past those two bytes.
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // The remainder is always pushed, so text that ends in CR LF gives a final empty entry: 17
    // records come back as 18 entries, the last one empty.
    lines.push_back(text.substr(start));
    return lines;
}

// Ends every record with CR LF, so recordsOf(fileOf(r)) gives r plus that trailing empty entry.
std::string fileOf(const std::vector<std::string>& records)
{
    std::string text;
    for (const std::string& record : records) {
        text += record + "\r\n";
    }
    return text;
}

// Finds the Shot Scanner among the top-level widgets by its object name, or returns null when
// there is none.
QWidget* scannerWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "frmScanner") {
            return top;
        }
    }
    return nullptr;
}

// Used to tell which unit is in force: once Metric is chosen, the tests expect mnuEnglish shown
// and mnuMetric hidden.
bool visible(MainWindow& window, const char* name)
{
    return window.findChild<QAction*>(QString::fromLatin1(name))->isVisible();
}

class SettingsWindowTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so the temporary folder exists before its path is taken; no file is at
    // this path until a window writes one.
    std::string settings = dir.file("qrset.reg");
};

// At 96 dots per inch a pixel is 15 display units. The records hold the outer size, frame
// included (offscreen windows have a thin one), and Qt sets the inner size.
TEST_F(SettingsWindowTest, WhatChangedInOneRunIsWrittenAtCloseAndComesBackInTheNext)
{
    // The space and the angle brackets in the name check that the folder record is quoted, and
    // that it reads back whole.
    const std::string folder = dir.path() + "/a <b> folder";
    int scaleHeight = 0;
    QSize outer;
    {
        ProgramState state;
        ScriptedUi ui;
        MainWindow window(state, &ui, settings);
        window.show();
        window.findChild<QAction*>("mnuMetric")->trigger();
        window.findChild<QAction*>("mnuSetMagicNum")->trigger();
        // Typed with a decimal comma, yet record 0 and the dialog in the next run hold 393.7 with
        // a point.
        window.magicNumberDialog()->setText(QStringLiteral("393,7"));
        QTest::mouseClick(window.magicNumberDialog()->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        window.findChild<QAction*>("mnuAutoSave")->trigger();
        // The chosen cursor index is expected back as records[13].
        window.commands().scanner().chooseCursor(19);
        state.gLastDir = folder;
        window.move(40, 60);
        window.resize(500, 520);
        QApplication::processEvents();
        // The central area's inner height in display units, 15 to a pixel, which records[5] must
        // hold.
        scaleHeight = window.centralWidget()->height() * 15;
        outer = window.frameGeometry().size();
        // Nothing is on disk while the window is open; only the close writes the file.
        EXPECT_FALSE(std::filesystem::exists(settings)) << "written before the close";
        window.findChild<QAction*>("mnuExit")->trigger();
        EXPECT_TRUE(ui.messages.empty());
    }

    const std::vector<std::string> records = recordsOf(TempDir::read(settings));
    ASSERT_EQ(records.size(), 18u);
    EXPECT_EQ(records[17], "") << "the last record ends with CR LF";
    // records[0] holds the magic number. records[1] to records[4] hold top, left, outer height and
    // outer width, each as pixels times 15, so 60 becomes 900 and 40 becomes 600.
    EXPECT_EQ(records[0], "393.7");
    EXPECT_EQ(records[1], "900");  // top: 60 pixels
    EXPECT_EQ(records[2], "600");  // left: 40 pixels
    EXPECT_EQ(records[3], std::to_string(outer.height() * 15));
    EXPECT_EQ(records[4], std::to_string(outer.width() * 15));
    EXPECT_EQ(records[5], std::to_string(scaleHeight));
    // The 500-pixel inner width times 15.
    EXPECT_EQ(records[6], "7500"); // the inner width
    // No Shot Scanner of the window's own here: its design size, centred.
    EXPECT_EQ(records[9], "6540");
    // records[9] is the scanner's outer height, 6540 units or 436 pixels, and this is its width,
    // 5775 units or 385 pixels.
    EXPECT_EQ(records[10], "5775");
    EXPECT_EQ(records[13], "19");
    // The folder is written between double quotes.
    EXPECT_EQ(records[14], "\"" + folder + "\"");
    // records[15] is the automatic save, and records[16] is English units, false once Metric was
    // chosen.
    EXPECT_EQ(records[15], "#TRUE#");
    EXPECT_EQ(records[16], "#FALSE#");

    // A second window reads the file the first one wrote.
    ProgramState state;
    ScriptedUi ui;
    MainWindow window(state, &ui, settings);
    EXPECT_FALSE(state.gEnglishUnits);
    EXPECT_EQ(state.gMagicNumber, 393.7);
    // The per-inch number is derived from the per-centimetre one, not read from the file.
    EXPECT_EQ(state.gMagicPerInch, 393.7 / kMagicInchesPerCentimetre);
    // 567 twips is one centimetre at 1440 twips per inch, and it follows from the metric unit.
    EXPECT_EQ(state.gTwipsPerUnit, 567);
    EXPECT_EQ(state.gCaliberRadius, 158);
    EXPECT_EQ(state.gCursorIndex, 19);
    EXPECT_EQ(state.gLastDir, folder);
    EXPECT_TRUE(state.gAutoSave);
    EXPECT_TRUE(visible(window, "mnuEnglish"));
    EXPECT_FALSE(visible(window, "mnuMetric"));
    EXPECT_TRUE(window.findChild<QAction*>("mnuAutoSave")->isChecked());
    ASSERT_NE(window.magicNumberDialog(), nullptr);
    EXPECT_FALSE(window.magicNumberDialog()->isVisible());
    // The dialog shows the stored value with a point, not the comma it was typed with.
    EXPECT_EQ(window.magicNumberDialog()->text(), QStringLiteral("393.7"));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(40, 60));
    EXPECT_EQ(window.size(), QSize(500, 520));
    // The saved outer size, with the frame added back, comes out equal to the first run's.
    EXPECT_EQ(window.frameGeometry().size(), outer);

    // Closed again without a change, it writes the same file.
    const std::string first = TempDir::read(settings);
    // An unchanged close must rewrite the very same bytes.
    window.close();
    EXPECT_EQ(TempDir::read(settings), first);
}

// With the program's own windows the Shot Scanner is there, hidden, from the start, at its
// saved place; a maximised main window is written at its normal place and size.
TEST_F(SettingsWindowTest, BothWindowsComeBackAtTheirPlacesAndAMaximisedOneAtItsNormalPlace)
{
    // At 15 units a pixel the main window is put at left 3000 and top 1500, which is (200, 100),
    // and is 6000 by 7500, which is 400 by 500. The scanner gets top -300 and left 45000, which is
    // -20 and 3000, and a size of 6300 by 7800, which is 420 by 520.
    const std::vector<std::string> saved = {"900",  "1500", "3000", "7500", "6000", "7000", "6000", "-300", "45000",
                                            "7800", "6300", "7300", "6300", "1",    "\"\"", "#FALSE#", "#TRUE#"};
    dir.write("qrset.reg", fileOf(saved));
    ProgramState state;
    // A null interface makes the window build its own, so the Shot Scanner exists from
    // construction.
    MainWindow window(state, nullptr, settings);
    QWidget* scanner = scannerWindow();
    ASSERT_NE(scanner, nullptr);
    EXPECT_FALSE(scanner->isVisible());
    EXPECT_EQ(scanner->frameGeometry().topLeft(), QPoint(3000, -20)); // far off the screen, as saved
    EXPECT_EQ(scanner->frameGeometry().size(), QSize(420, 520));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(200, 100));
    EXPECT_EQ(window.frameGeometry().size(), QSize(400, 500));

    window.showMaximized();
    QApplication::processEvents();
    // Where the window system leaves the window unmaximised or at its old size, the write-back
    // would check nothing.
    if (!window.isMaximized() || window.frameGeometry().size() == QSize(400, 500)) {
        GTEST_SKIP() << "this platform does not maximise windows";
    }
    window.close();
    std::vector<std::string> written = recordsOf(TempDir::read(settings));
    ASSERT_EQ(written.size(), 18u);
    // Indexes 1 to 4 and 7 to 10 are the two windows' normal geometry; they must come back as
    // read, not as the maximised size.
    for (size_t i : {1, 2, 3, 4, 7, 8, 9, 10}) {
        EXPECT_EQ(written[i], saved[i]) << "record " << i + 1;
    }
}

// One window value above 32767 (a second monitor) is read whole, and the magic number
// beside it is not lost; a value the window system refuses stops only the window values.
TEST_F(SettingsWindowTest, AWindowValueAbove32767OrRefusedKeepsTheCalibration)
{
    ProgramState designState;
    ScriptedUi designUi;
    // Built without a settings file, this window's size is the design size that a refused value
    // falls back to.
    const MainWindow design(designState, &designUi);

    // records[1], 40005, is above 32767 and gives a top of 2667 pixels; records[2], -45000, gives
    // a left of -3000. records[16] is #FALSE#, which is metric.
    std::vector<std::string> records = {"354.33", "40005", "-45000", "7500", "6000", "7000", "6000", "900", "1005",
                                        "6540",   "5775",  "5700",   "5775", "7",    "\"/t\"", "#TRUE#", "#FALSE#"};
    dir.write("qrset.reg", fileOf(records));
    {
        ProgramState state;
        ScriptedUi ui;
        MainWindow window(state, &ui, settings);
        EXPECT_EQ(state.gMagicNumber, 354.33);
        // 567 twips per unit follows from the metric unit record.
        EXPECT_EQ(state.gTwipsPerUnit, 567);
        EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(-3000, 2667));
        EXPECT_EQ(window.frameGeometry().size(), QSize(400, 500));
    }

    // records[3], the outer height, becomes 15 units, which is one pixel.
    records[3] = "15"; // one pixel: less than the menu bar needs
    dir.write("qrset.reg", fileOf(records));
    ProgramState state;
    ScriptedUi ui;
    MainWindow window(state, &ui, settings);
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(-3000, 2667)); // applied before the refusal
    EXPECT_EQ(window.size(), design.size());                           // from the refusal on: design
    EXPECT_EQ(state.gMagicNumber, 354.33);
    // In metric the per-centimetre number is the magic number itself.
    EXPECT_EQ(state.gMagicPerCm, 354.33);
    EXPECT_FALSE(state.gEnglishUnits);
    EXPECT_TRUE(visible(window, "mnuEnglish"));
    EXPECT_EQ(state.gCursorIndex, 7);
    EXPECT_EQ(state.gLastDir, "/t");
    EXPECT_TRUE(state.gAutoSave);
    EXPECT_EQ(window.magicNumberDialog()->text(), QStringLiteral("354.33"));
}

// A metric user's calibration whose unit record is lost would be read per inch, and every
// shot measured 2.54 times too large: the calibration goes back to its start value, once
// said, and the other records still apply.
TEST_F(SettingsWindowTest, AMagicNumberWithoutItsUnitIsNotTakenAndThatIsSaidOnce)
{
    // A whole metric file: 1771.65 per centimetre, with the #FALSE# unit record last.
    const std::vector<std::string> metric = {"1771.65", "1500", "3000",   "7500",   "6000",   "7000",
                                             "6000",    "900",  "1005",   "6540",   "5775",   "5700",
                                             "5775",    "19",   "\"/t\"", "#TRUE#", "#FALSE#"};
    struct Case {
        const char* name;
        std::string bytes;
        bool english;
        double magic;
        bool told;
    };
    // Three damaged forms of that file: the unit record dropped, a unit record that does not read,
    // and a number written with a comma.
    std::vector<std::string> noUnit = metric;
    noUnit.pop_back();
    std::vector<std::string> badUnit = metric;
    badUnit[16] = "#METRIC#";
    std::vector<std::string> badNumber = metric;
    badNumber[0] = "1771,65";
    // If the unit is lost, the start value is 900 per inch. If only the number fails, the metric
    // unit stays and the start value is given per centimetre: 900 / 2.54 = 354.33.
    const std::vector<Case> cases = {
        {"the whole file", fileOf(metric), false, 1771.65, false},
        {"no unit record", fileOf(noUnit), true, 900, true},
        {"a unit record that does not read", fileOf(badUnit), true, 900, true},
        {"a number that does not read: the unit alone", fileOf(badNumber), false, 354.33, true},
        {"an empty file: nothing to tell", "", true, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("qrset.reg", c.bytes);
        ProgramState state;
        ScriptedUi ui;
        MainWindow window(state, &ui, settings);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(state.gEnglishUnits, c.english);
        EXPECT_DOUBLE_EQ(state.gMagicNumber, c.magic);
        // The dialog's text follows whatever number the state ended with.
        EXPECT_EQ(window.magicNumberDialog()->text().toDouble(), state.gMagicNumber);
        // An empty file applies nothing, so only files with bytes are checked for the later
        // records.
        if (!c.bytes.empty()) {
            EXPECT_EQ(state.gCursorIndex, 19);
            EXPECT_EQ(state.gLastDir, "/t");
            EXPECT_TRUE(state.gAutoSave);
        }
        // One message exactly when a calibration was dropped, none otherwise.
        ASSERT_EQ(ui.messages.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(ui.messages[0].text.rfind("Cannot read the calibration in " + settings +
                                                    ": the magic number is back to its start value, ",
                                                0),
                      0u)
                << ui.messages[0].text;
            EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
        }
        window.close();
        EXPECT_EQ(ui.messages.size(), c.told ? 1u : 0u) << "said once, not again at the close";
    }
}

TEST_F(SettingsWindowTest, AFileThatCannotBeReadLeavesTheStartValuesAndIsWrittenAnew)
{
    // Three unreadable files: an empty one, one with a single record, and 100000 bytes with no CR
    // LF.
    for (const std::string& bytes : {std::string(), std::string("900"), std::string(100000, 'x')}) {
        dir.write("qrset.reg", bytes);
        ProgramState state;
        ScriptedUi ui;
        MainWindow window(state, &ui, settings);
        EXPECT_EQ(state.gMagicNumber, 900);
        EXPECT_TRUE(state.gEnglishUnits);
        // While the window is open, the unreadable bytes stay as they were.
        EXPECT_EQ(TempDir::read(settings), bytes) << "rewritten at start";
        window.close();
        // The close writes a full file of start values: magic 900, cursor 1, English #TRUE#.
        const std::vector<std::string> records = recordsOf(TempDir::read(settings));
        ASSERT_EQ(records.size(), 18u);
        EXPECT_EQ(records[0], "900");
        EXPECT_EQ(records[13], "1");
        EXPECT_EQ(records[16], "#TRUE#");
    }
}

TEST_F(SettingsWindowTest, AFailedWriteAtCloseSaysSoOnceAndKeepsTheOldFile)
{
    // Two places where a write must fail: a directory given as the settings path, and a read-only
    // file.
    const std::string folder = dir.file("folder");
    std::filesystem::create_directory(folder);
    dir.write("qrset.reg", "old");
    // Mode 0444 lets no one write the file.
    ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
    for (const std::string& path : {folder, settings}) {
        ProgramState state;
        ScriptedUi ui;
        MainWindow window(state, &ui, path);
        window.show();
        window.close();
        // Each failure gives exactly one message, starting with the path.
        ASSERT_EQ(ui.messages.size(), 1u) << path;
        EXPECT_EQ(ui.messages[0].text.rfind("Cannot save " + path + ": ", 0), 0u) << ui.messages[0].text;
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
    }
    // The old content survives, and nothing is left behind in the directory.
    EXPECT_EQ(TempDir::read(settings), "old");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The Shot Scanner's close box ends its visit as Done does: the program goes on and the
// settings are written only when the main window closes.
TEST_F(SettingsWindowTest, TheShotScannersCloseBoxEndsNothing)
{
    ProgramState state;
    ScriptedUi ui;
    MainWindow window(state, &ui, settings);
    window.show();
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::string bitmap = dir.file("scan.bmp");
    ASSERT_TRUE(image.save(QString::fromStdString(bitmap), "BMP"));
    std::unique_ptr<ShotScannerWindow> scanner;
    ui.answer(bitmap);
    // Runs during Open in place of the program's own visit; it builds a real scanner and starts
    // the visit with the picture.
    ui.onScannerVisit = [&](ScannerCommands& commands) {
        scanner = std::make_unique<ShotScannerWindow>(commands, ui, QStringLiteral(QUILLROW_PROGRAM_FOLDER));
        // A zero-delay timer fires only once runVisit's event loop is running, so the close
        // reaches a window that is already shown, as a press of the close box would.
        QTimer::singleShot(0, [&] { scanner->close(); });
        scanner->runVisit(image);
    };
    window.findChild<QAction*>("mnuOpen")->trigger();
    ASSERT_NE(scanner, nullptr);
    EXPECT_FALSE(scanner->isVisible());
    EXPECT_TRUE(window.isVisible());
    // Closing the scanner wrote nothing; only the main window's close does.
    EXPECT_FALSE(std::filesystem::exists(settings));
    window.close();
    EXPECT_TRUE(std::filesystem::exists(settings));
}

} // namespace
} // namespace quillrow
