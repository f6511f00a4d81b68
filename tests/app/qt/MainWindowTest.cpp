/*
 * Checks the Qt main window from start to end of a run: the menu tree and controls as designed,
 * start-up items and folders, Open and Save .bmp, the help items, extended statistics and their
 * kept distance, and the Go sequence. It also checks that the on-screen picture keeps up with its
 * canvas while messages are open, that thrown errors are reported, and that a resize lays the
 * controls out. Most tests use a ScriptedUi, which records file requests and messages and hands
 * back file names queued with answer. FailingUi throws from that interface once armed. Other tests
 * give the window its real dialogs, and DialogAnswerer answers those from a timer. TargetSurface
 * is checked on its own at the end.
 */
#include "app/qt/MainWindow.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/KeptDistance.h"
#include "app/qt/MessageDialog.h"
#include "app/qt/QtUserInterface.h"
#include "app/qt/ScanSurface.h"
#include "app/qt/ShotScannerWindow.h"
#include "app/qt/TargetSurface.h"
#include "support/PhotoJpeg.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "view/Units.h"
#include "view/WindowLayout.h"

namespace quillrow {
namespace {

using testkit::ScriptedUi;
using testkit::TempDir;

// Converts display units to whole pixels through the program's own conversion, so expected
// geometry matches to the pixel.
int pixels(double displayUnits, double dpi)
{
    return displayUnitsToWholePixels(displayUnits, dpi);
}

// Scans every pixel for one exact colour.
bool hasColour(const QImage& image, Rgb colour)
{
    const QRgb wanted = qRgb(colour.red, colour.green, colour.blue);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // ORing in 0xff000000 makes the stored pixel opaque. qRgb always sets full alpha, so
            // the comparison ignores whatever alpha the image holds.
            if ((image.pixel(x, y) | 0xff000000u) == wanted) {
                return true;
            }
        }
    }
    return false;
}

class MainWindowTest : public ::testing::Test {
protected:
    // Defaults to QAction. A missing name is recorded as a failure and null is returned, so
    // callers check before use.
    template <typename T = QAction> T* find(const char* name)
    {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A missing item is skipped, since find has already reported it.
    void trigger(const char* name)
    {
        if (QAction* item = find(name)) {
            item->trigger();
        }
    }

    ProgramState state;
    ScriptedUi ui;
    MainWindow window{state, &ui};
};

TEST_F(MainWindowTest, MenuTreeHasEveryItemInOrderWithItsStartState)
{
    // Defaults are enabled, visible and not checkable, so each entry below gives only what
    // differs, in field order.
    struct Item {
        const char* name;
        const char* caption; // nullptr for a separator
        bool enabled = true;
        bool visible = true;
        bool checkable = false;
    };
    struct Menu {
        const char* name;
        const char* caption;
        std::vector<Item> items;
    };
    // clang-format off
    const std::vector<Menu> menus = {
        {"mnuFile", "&File", {
            {"mnuOpen", "Open..."},
            {"mnuSave", "Save .qrw", false},
            {"mnuSaveAs", "Save .qrw As....", false},
            {"mnuSavebmp", "Save .bmp", false},
            {"mnuSavebmpAs", "Save .bmp As ...", false},
            {"mnuDash1", nullptr},
            {"mnuPrint", "Print Target"},
            {"mnuPrintSetup", "Printer Setup..."},
            {"mnuEmbold", "Embold Target"},
            {"mnuDebold", "De-Bold Target", true, false},
            {"mnuDash3", nullptr},
            {"mnuExit", "Exit"}}},
        {"mnuDisplay", "&Display", {
            {"mnuScale", "Set Display Scale..."},
            {"mnuCaliber", "Set Caliber..."},
            {"mnuDash", nullptr},
            {"mnuSetMagicNum", "Set Magic Number..."}}},
        {"mnuRun", "&Run", {
            {"mnuRecenter", "Recalculate && Recenter"},
            {"mnuDash6", nullptr},
            {"mnuClear", "Clear Screen"},
            {"mnuShots", "Display Target"},
            {"mnuCalculate", "Calculate Group"},
            {"mnuFliers", "Identify Fliers"},
            {"mnuReset", "Reset"},
            {"mnuDash7", nullptr},
            {"mnuZero", "Zero Group"},
            {"mnuDash8", nullptr},
            {"mnuExtended", "Extended Statistics..."}}},
        {"mnuOptions", "&Options", {
            {"mnuEnglish", "English Units", true, false},
            {"mnuMetric", "Metric"},
            {"mnuAutoSave", "Auto Save \".qrw\" file", true, true, true},
            {"mnuDash4", nullptr},
            {"mnuHelpAutoSave", "Help"}}},
        {"mnuHelp", "&Help", {
            {"mnuHowTo", "How to Use the Quillrow"},
            {"mnuFlierHelp", "Identifying Fliers"},
            {"mnuDash5", nullptr},
            {"mnuSetMagicHelp", "Setting Magic Number"},
            {"mnuDash2", nullptr},
            {"mnuAbout", "About Quillrow"}}},
    };
    // clang-format on

    const QList<QAction*> bar = window.menuBar()->actions();
    // The bar holds exactly one action per menu, in this order.
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        const Menu& menu = menus[m];
        SCOPED_TRACE(menu.name);
        // Each bar action carries the menu it opens.
        QMenu* qmenu = bar[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(qmenu, nullptr);
        EXPECT_EQ(qmenu->objectName().toStdString(), menu.name);
        EXPECT_EQ(qmenu->title().toStdString(), menu.caption);

        const QList<QAction*> items = qmenu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menu.items.size()));
        for (size_t i = 0; i < menu.items.size(); ++i) {
            const Item& expected = menu.items[i];
            const QAction* item = items[static_cast<qsizetype>(i)];
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(item->objectName().toStdString(), expected.name);
            // A null caption in the table marks a separator.
            EXPECT_EQ(item->isSeparator(), expected.caption == nullptr);
            if (expected.caption != nullptr) {
                EXPECT_EQ(item->text().toStdString(), expected.caption);
            }
            EXPECT_EQ(item->isVisible(), expected.visible);
            if (expected.visible) { // Qt reports every hidden action as disabled
                EXPECT_EQ(item->isEnabled(), expected.enabled);
            }
            EXPECT_EQ(item->isCheckable(), expected.checkable);
            // Nothing starts checked, Auto Save included, because a default program state has it
            // off.
            EXPECT_FALSE(item->isChecked());
        }
    }
}

TEST_F(MainWindowTest, ControlsCarryTheirDesignSettings)
{
    EXPECT_EQ(window.objectName(), "frmShots");
    EXPECT_EQ(window.windowTitle(), "Quillrow");
    EXPECT_FALSE(window.windowIcon().isNull());

    auto* go = find<QPushButton>("cmdGo");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text(), "Go");

    auto* label = find<QLabel>("lblFile");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignTop);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_FALSE(label->autoFillBackground());

    // The child named picTarget is the very object that targetSurface returns.
    EXPECT_EQ(find<TargetSurface>("picTarget"), &window.targetSurface());
}

TEST(MainWindowStart, ItemsFollowTheUnitAndAutoSaveInForce)
{
    // All four combinations of unit and Auto Save, each on a fresh state and window.
    for (const bool english : {true, false}) {
        for (const bool autoSave : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "english " << english << ", auto save " << autoSave);
            ProgramState state;
            state.gEnglishUnits = english;
            state.gAutoSave = autoSave;
            ScriptedUi ui;
            MainWindow window(state, &ui);
            // Only the item for the other unit shows: with English in force, Metric is offered.
            EXPECT_EQ(window.findChild<QAction*>("mnuMetric")->isVisible(), english);
            EXPECT_EQ(window.findChild<QAction*>("mnuEnglish")->isVisible(), !english);
            EXPECT_EQ(window.findChild<QAction*>("mnuAutoSave")->isChecked(), autoSave);
        }
    }
}

TEST(MainWindowStart, FileDialogsStartInTheProgramsFolder)
{
    // The folder of the running program, read from the Linux link /proc/self/exe.
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    ProgramState state;
    ScriptedUi ui;
    MainWindow window(state, &ui);
    EXPECT_EQ(state.gLastDir, folder);
    // A window given no settings file reads and writes none, not even beside the tests.
    EXPECT_EQ(state.gSettingsPath, "");

    window.findChild<QAction*>("mnuOpen")->trigger();
    ASSERT_EQ(ui.openRequests.size(), 1u);
    EXPECT_EQ(ui.openRequests[0].startFolder, folder);
}

TEST(MainWindowStart, FileDialogsOfAnInstalledProgramStartAtHome)
{
    // Settings kept elsewhere than beside the program: an installed program, whose folder
    // holds nothing of the user's. No settings file there yet.
    TempDir dir;
    ProgramState state;
    ScriptedUi ui;
    // The third argument is a settings file kept outside the program's folder, so the file dialogs
    // start in the home folder instead.
    MainWindow window(state, &ui, dir.file("qrset.reg"));
    // Compared in the local file name encoding, as the path is kept.
    EXPECT_EQ(state.gLastDir, QFile::encodeName(QDir::homePath()).toStdString());

    window.findChild<QAction*>("mnuOpen")->trigger();
    ASSERT_EQ(ui.openRequests.size(), 1u);
    EXPECT_EQ(ui.openRequests[0].startFolder, QFile::encodeName(QDir::homePath()).toStdString());
}

TEST_F(MainWindowTest, OpenShowsTheFileAndEnablesTheSaveItems)
{
    TempDir dir;
    const std::string path =
        dir.write("group one.qrw", "From test\r\n1.000,    1.000\r\n-1.000,   0.500\r\n");
    // The answer must be queued before Open asks the interface for a name.
    ui.answer(path);
    trigger("mnuOpen");

    ASSERT_EQ(ui.openRequests.size(), 1u);
    EXPECT_EQ(ui.openRequests[0].title, "Open");
    EXPECT_EQ(state.gShotCount, 2);
    // The label shows the file name without its folder.
    EXPECT_EQ(find<QLabel>("lblFile")->text(), "group one.qrw");
    for (const char* name : {"mnuSave", "mnuSaveAs", "mnuSavebmp", "mnuSavebmpAs"}) {
        EXPECT_TRUE(find(name)->isEnabled()) << name;
    }
    // Open ends by drawing the group: red grid and black shots on the surface.
    const QImage& picture = window.targetSurface().canvas().image();
    EXPECT_TRUE(hasColour(picture, kRed));
    EXPECT_TRUE(hasColour(picture, kBlack));
}

TEST_F(MainWindowTest, SaveBmpWritesTheSurfacesPictureAsABitmapWhateverTheName)
{
    TempDir dir;
    ui.answer(dir.write("a.qrw", "From test\r\n1.000,    1.000\r\n-1.000,   0.500\r\n"));
    trigger("mnuOpen");
    const std::string typed = dir.file("t.png");
    ui.answer(typed);
    trigger("mnuSavebmp");

    ASSERT_EQ(ui.saveRequests.size(), 1u);
    // The proposed name is the group's name with "_virtual.bmp" put in place of its extension. The
    // name typed ends in .png, yet a bitmap is written.
    EXPECT_EQ(ui.saveRequests[0].proposedName, dir.file("a_virtual.bmp"));
    const std::string bytes = TempDir::read(typed);
    ASSERT_GE(bytes.size(), 30u);
    EXPECT_EQ(bytes.substr(0, 2), "BM") << "a bitmap, whatever the extension says";
    // In a BMP header the bits per pixel sit at byte 28.
    EXPECT_EQ(bytes[28], 24) << "24 bits per pixel";
    const QImage written(QString::fromStdString(typed), "BMP");
    const QImage& picture = window.targetSurface().canvas().image();
    EXPECT_EQ(written.size(), picture.size());
    // Both pictures are compared in RGB32, so a difference of pixel format alone does not count.
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
    // The resolution the target is drawn at: at 96 dots per inch 357 pixels for its 5364
    // display units, 95.84 per inch (not the screen's 96).
    const auto& canvas = window.targetSurface().canvas();
    // The canvas width is in display units at 1440 per inch. Pixels per inch: 357 / (5364 / 1440)
    // ≈ 95.84.
    const double perInch = picture.width() / (canvas.width() / 1440);
    // Dividing by 0.0254 metres per inch gives the dots per metre that BMP stores.
    EXPECT_EQ(written.dotsPerMeterX(), qRound(perInch / 0.0254));
    EXPECT_EQ(written.dotsPerMeterY(), qRound(picture.height() / (canvas.height() / 1440) / 0.0254));
    EXPECT_NE(written.dotsPerMeterX(), qRound(window.logicalDpiX() / 0.0254));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, HelpItemsShowTheirTexts)
{
    const struct {
        const char* item;
        const char* title;
    } items[] = {{"mnuFlierHelp", "Identifying and Specifying Fliers"},
                 {"mnuHelpAutoSave", "AutoSave Help"},
                 {"mnuAbout", "About Quillrow"}};
    // Each of these items shows an Information message with its own title. How To fills the
    // results window instead.
    for (const auto& item : items) {
        trigger(item.item);
        ASSERT_FALSE(ui.messages.empty()) << item.item;
        EXPECT_EQ(ui.messages.back().title, item.title);
        EXPECT_EQ(ui.messages.back().icon, MessageIcon::Information);
    }
    trigger("mnuHowTo");
    ASSERT_NE(ui.results, nullptr);
    EXPECT_EQ(ui.results->caption(), "Quillrow - Help");
}

TEST_F(MainWindowTest, FileLabelShowsAMarkedUpNameAsItIs)
{
    TempDir dir;
    // The file name itself carries markup.
    ui.answer(dir.write("<u>bad.qrw", "From test\r\n1.000,    1.000\r\n"));
    trigger("mnuOpen");

    auto* label = find<QLabel>("lblFile");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "<u>bad.qrw");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(MainWindowTest, CancelledOpenLeavesTheLabelEmptyAndTheSaveItemsOff)
{
    // No answer is queued, so the scripted dialog returns none, as Cancel would.
    trigger("mnuOpen");
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"No File To Open!"});
    EXPECT_TRUE(find<QLabel>("lblFile")->text().isEmpty());
    EXPECT_FALSE(find("mnuSave")->isEnabled());
}

TEST_F(MainWindowTest, ExtendedStatisticsFollowEachCalculation)
{
    // A group is set straight into the state: two kept shots at x 0 and 1, whose sigma is 0.5.
    state.gShotCount = 2;
    state.gKeptCount = 2;
    state.gShotX[1] = 1;
    state.gShotFlag[0] = kKept;
    state.gShotFlag[1] = kKept;
    trigger("mnuExtended");
    auto* extended = window.findChild<QWidget*>(QStringLiteral("frmExtendedStatistics"));
    ASSERT_NE(extended, nullptr);
    EXPECT_TRUE(extended->isVisible());
    const auto figures = [&] {
        return extended->findChild<QPlainTextEdit*>(QStringLiteral("txtFigures"))->toPlainText();
    };
    EXPECT_TRUE(figures().contains(QStringLiteral("\nSigma: 0.500 in.\n")));

    state.gShotCount = 3;
    state.gKeptCount = 3;
    state.gShotY[2] = 1;
    state.gShotFlag[2] = kKept;
    // Changing the state alone leaves the figures as they were; Calculate Group is what updates
    // them.
    EXPECT_FALSE(figures().contains(QStringLiteral("Kept shots: 3")));
    trigger("mnuCalculate");
    EXPECT_TRUE(figures().contains(QStringLiteral("Kept shots: 3")));
}

TEST_F(MainWindowTest, ExtendedStatisticsDistanceIsWrittenAtExitNotAtEveryKey)
{
    trigger("mnuExtended");
    auto* extended = window.findChild<QWidget*>(QStringLiteral("frmExtendedStatistics"));
    ASSERT_NE(extended, nullptr);
    extended->findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("250"));
    ASSERT_NE(window.keptDistance(), nullptr);
    // The path comes from the window's keeper. Nothing is written while typing.
    const std::string path = window.keptDistance()->path();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    window.close(); // the Extended Statistics window still open
    // Closing the main window writes the distance even while the statistics window is still open.
    // The unit is the default yd.
    EXPECT_EQ(TempDir::read(path), keptDistanceFileText({"250", "yd"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, ADistanceThatCannotBeWrittenIsShownOnceForTheWindowAndTheExit)
{
    trigger("mnuExtended");
    auto* extended = window.findChild<QWidget*>(QStringLiteral("frmExtendedStatistics"));
    ASSERT_NE(extended, nullptr);
    extended->findChild<QLineEdit*>(QStringLiteral("txtDistance"))->setText(QStringLiteral("300"));
    const std::string path = window.keptDistance()->path();
    // A folder made at the file's path makes the write fail.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path))); // a folder where the file should be

    // Both closes try to write, yet only one message is shown.
    extended->close();
    window.close();
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{"Cannot save " + path + ": Is a directory"});
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
}

TEST_F(MainWindowTest, GoButtonRunsTheWholeSequence)
{
    window.show();
    QTest::mouseClick(find<QPushButton>("cmdGo"), Qt::LeftButton);
    // Open found no file; Go carried on to Display Target, which found no shots, and stopped.
    EXPECT_EQ(ui.openRequests.size(), 1u);
    // Each stop shows its own message, and nothing else is shown.
    EXPECT_EQ(ui.messageTexts(), (std::vector<std::string>{"No File To Open!", "No shot file opened!"}));
    // The red grid is drawn even with no shots.
    EXPECT_TRUE(hasColour(window.targetSurface().canvas().image(), kRed));
}

// Pixels in which two pictures of one size differ; -1 when their sizes differ.
int differingPixels(const QImage& a, const QImage& b)
{
    // -1 tells different sizes apart from a count of pixels.
    if (a.size() != b.size()) {
        return -1;
    }
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Alpha is forced opaque on both sides, so only colour differences count.
            count += (a.pixel(x, y) | 0xff000000u) != (b.pixel(x, y) | 0xff000000u) ? 1 : 0;
        }
    }
    return count;
}

// The picture inside the surface's border as the screen shows it: read from the window's
// backing store, which only the window's own repaints change.
QImage shownPicture(MainWindow& window)
{
    const TargetSurface& surface = window.targetSurface();
    // The surface's contents rectangle is mapped to window coordinates, so the border is left out
    // of the copy.
    const QRect inner(surface.mapTo(&window, surface.contentsRect().topLeft()),
                      surface.contentsRect().size());
    // Grabs what the window shows from its backing store, not the canvas image.
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    return screen.copy(inner);
}

TEST_F(MainWindowTest, TheSurfaceKeepsUpWithTheCanvasWhileAMessageIsOpen)
{
    window.show();
    // The window must be exposed before a grab returns its picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TempDir dir;
    ui.answer(dir.write("group.qrw", "From test\r\n1.000,    1.000\r\n-1.000,   0.500\r\n"));
    trigger("mnuOpen");
    // Events are processed so the repaint after Open reaches the backing store before it is
    // grabbed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(hasColour(shownPicture(window), kBlack)) << "the group's shots are on the screen";

    // Go on a file with only a header line clears the surface and draws the grid between
    // its messages "No shot file opened!".
    ui.answer(dir.write("header only.qrw", "From test\r\n"));
    int messagesOverABlankGrid = 0;
    // Runs at each message while Go is still going, and compares the shown picture with the canvas
    // as it stands.
    ui.onMessage = [&](const testkit::ShownMessage& message) {
        SCOPED_TRACE(message.text);
        QCoreApplication::processEvents(); // as the message box's own event loop would
        const QImage& canvas = window.targetSurface().canvas().image();
        EXPECT_EQ(differingPixels(shownPicture(window), canvas), 0);
        if (!hasColour(canvas, kBlack)) {
            ++messagesOverABlankGrid;
        }
    };
    QTest::mouseClick(find<QPushButton>("cmdGo"), Qt::LeftButton);
    ui.onMessage = nullptr;

    // Four messages in all, each of them kNoShotFileOpened.
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>(4, kNoShotFileOpened));
    // At least one message came while the canvas held no shots, so the surface was checked after a
    // change.
    EXPECT_GT(messagesOverABlankGrid, 0) << "the canvas changed while a message was open";
}

// A scripted user interface that fails, once armed, where commands ask it for a file name
// or for the results window.
class FailingUi : public ScriptedUi {
public:
    // Throws before answering when armed; otherwise it answers as ScriptedUi does.
    std::optional<std::string> openFileDialog(const FileDialogRequest& request) override
    {
        failIfArmed();
        return ScriptedUi::openFileDialog(request);
    }
    // Throws the same way, for commands that reach the results window.
    ResultsWindow& resultsWindow() override
    {
        failIfArmed();
        return ScriptedUi::resultsWindow();
    }

    // The function to throw from; empty means disarmed.
    std::function<void()> fail;

private:
    void failIfArmed()
    {
        if (fail) {
            fail();
        }
    }
};

TEST(MainWindowFailure, ACommandThatThrowsIsReportedAndTheWindowCarriesOn)
{
    struct Case {
        const char* name;
        const char* control; // a menu item or the Go button
        std::function<void()> fail;
        const char* message;
    };
    // Three kinds of throw: a std::exception with its text, std::bad_alloc, and an int, which is
    // no exception class.
    const Case cases[] = {
        {"runtime error from a menu item", "mnuOpen", [] { throw std::runtime_error("disk on fire"); },
         "Quillrow could not finish the command: disk on fire"},
        {"out of memory from the Go button", "cmdGo", [] { throw std::bad_alloc(); },
         "Quillrow could not finish the command: not enough memory"},
        {"something that is no exception", "mnuOpen", [] { throw 42; },
         "Quillrow could not finish the command: an unknown error"},
    };
    TempDir dir;
    const std::string group = dir.write("group.qrw", "From test\r\n1.000,    1.000\r\n-1.000,   0.500\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramState state;
        FailingUi ui;
        MainWindow window(state, &ui);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        ui.fail = c.fail;
        // findChild of a QWidget finds the Go button but not a menu item, since QAction is no
        // widget, so a null result means a menu item.
        if (auto* go = qobject_cast<QPushButton*>(window.findChild<QWidget*>(c.control))) {
            QTest::mouseClick(go, Qt::LeftButton);
        } else {
            window.findChild<QAction*>(c.control)->trigger();
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        // The failure message has no title and shows an exclamation icon.
        EXPECT_EQ(ui.messages[0].title, "");
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_TRUE(window.isVisible());

        // Disarmed, the same window opens a group normally, so the failure left it usable.
        ui.fail = nullptr;
        ui.answer(group);
        window.findChild<QAction*>("mnuOpen")->trigger();
        EXPECT_EQ(state.gShotCount, 2);
        EXPECT_EQ(window.findChild<QLabel*>("lblFile")->text(), "group.qrw");
    }
}

TEST(MainWindowFailure, ControlsShowWhatAFailedCommandChangedBeforeItFailed)
{
    ProgramState state;
    FailingUi ui;
    MainWindow window(state, &ui);
    TempDir dir;
    ui.answer(dir.write("group.qrw", "From test\r\n1.000,    1.000\r\n-1.000,   0.500\r\n"));
    window.findChild<QAction*>("mnuOpen")->trigger();
    ASSERT_EQ(state.gShotCount, 2);

    // Embold widens the pen, then fails when it recalculates the group.
    ui.fail = [] { throw std::runtime_error("results window lost"); };
    window.findChild<QAction*>("mnuEmbold")->trigger();
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Quillrow could not finish the command: results window lost"});
    // The wider pen and the swapped items set before the throw stay in place.
    EXPECT_EQ(window.targetSurface().canvas().lineWidth(), 4);
    EXPECT_FALSE(window.findChild<QAction*>("mnuEmbold")->isVisible());
    EXPECT_TRUE(window.findChild<QAction*>("mnuDebold")->isVisible());
}

TEST_F(MainWindowTest, AutoSaveTogglesTheOptionAndItsCheckMark)
{
    QAction* autoSave = find("mnuAutoSave");
    // Auto Save starts off, so three triggers give on, off, on, each with a matching check mark.
    for (const bool expected : {true, false, true}) {
        autoSave->trigger();
        EXPECT_EQ(state.gAutoSave, expected);
        EXPECT_EQ(autoSave->isChecked(), expected);
    }
}

TEST_F(MainWindowTest, EmboldAndDeboldTakeTurns)
{
    struct Step {
        const char* item;
        int lineWidth;
        bool emboldVisible;
    };
    // Embold sets a width of 4 on the canvas and the printer, and Debold brings both back to 1.
    // Only the item not in use is visible.
    for (const Step& step : {Step{"mnuEmbold", 4, false}, Step{"mnuDebold", 1, true}}) {
        SCOPED_TRACE(step.item);
        trigger(step.item);
        EXPECT_EQ(window.targetSurface().canvas().lineWidth(), step.lineWidth);
        EXPECT_EQ(window.commands().printerLineWidth(), step.lineWidth);
        EXPECT_EQ(find("mnuEmbold")->isVisible(), step.emboldVisible);
        EXPECT_EQ(find("mnuDebold")->isVisible(), !step.emboldVisible);
    }
}

TEST_F(MainWindowTest, OpensAtTheDesignSizeInTheMiddleOfTheScreen)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const double dpiX = window.logicalDpiX();
    const double dpiY = window.logicalDpiY();
    // The frame matches the design size converted at the window's dots per inch.
    EXPECT_EQ(window.frameGeometry().width(), pixels(kMainDesignWidth, dpiX));
    EXPECT_EQ(window.frameGeometry().height(), pixels(kMainDesignHeight, dpiY));
    const QRect screen = window.screen()->geometry();
    // Within one pixel, to allow for rounding the centre of an odd size.
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window.frameGeometry().center().y() - screen.center().y()), 1);
}

TEST_F(MainWindowTest, ResizingLaysTheControlsOut)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const double dpiX = window.logicalDpiX();
    const double dpiY = window.logicalDpiY();
    TargetSurface& surface = window.targetSurface();
    auto* go = find<QPushButton>("cmdGo");
    auto* label = find<QLabel>("lblFile");

    // The menu bar's height is where the central widget starts.
    const int menuHeight = window.centralWidget()->y();
    const int goodHeight = 500;
    const int shortHeight = menuHeight + 45; // leaves the surface no more than its margin
    int keptHeight = 0;
    for (const int height : {goodHeight, shortHeight}) {
        SCOPED_TRACE(height);
        window.resize(450, height);
        QCoreApplication::processEvents();
        const double outerWidth = pixelsToDisplayUnits(window.frameGeometry().width(), dpiX);
        const double innerHeight = pixelsToDisplayUnits(window.centralWidget()->height(), dpiY);
        // The expected layout comes from the program's own layout function, given the outer width
        // and inner height in display units.
        const MainLayout expected = computeMainLayout(outerWidth, innerHeight, kTargetDesignSize);

        EXPECT_EQ(surface.geometry().topLeft(), QPoint(pixels(kTargetLeft, dpiX), pixels(kTargetTop, dpiY)));
        EXPECT_EQ(surface.width(), pixels(expected.targetWidth, dpiX));
        EXPECT_DOUBLE_EQ(surface.canvas().width(), outerWidth - 372 - 48);
        // The canvas picture always matches the surface inside its border.
        EXPECT_EQ(surface.canvas().image().size(), surface.contentsRect().size());
        if (height == goodHeight) {
            EXPECT_EQ(surface.height(), pixels(expected.targetHeight, dpiY));
            EXPECT_DOUBLE_EQ(surface.canvas().height(), expected.targetScaleHeight);
            keptHeight = surface.height();
        } else {
            // A window too short leaves the surface at the height it had before.
            EXPECT_EQ(surface.height(), keptHeight);
        }
        EXPECT_EQ(go->geometry(), QRect(pixels(expected.goLeft, dpiX), pixels(expected.goTop, dpiY),
                                        pixels(kGoWidth, dpiX), pixels(kGoHeight, dpiY)));
        EXPECT_EQ(label->geometry().topLeft(),
                  QPoint(pixels(expected.labelLeft, dpiX), pixels(expected.labelTop, dpiY)));
    }
}

// Answers the modal dialogs of a window that uses its own, real dialogs: a file dialog
// with the queued file name (none: Cancel), a message dialog with OK. Records what they showed.
class DialogAnswerer {
public:
    // Every 10 ms the timer looks for a modal dialog to answer. A modal dialog runs its own event
    // loop, and the timer fires inside that loop too.
    DialogAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }

    // Consumed from the front, one per file dialog.
    std::vector<QString> answers; // file names; an empty one cancels
    QStringList filters;
    QString selectedFilter;
    QString folder;
    QString dialogTitle;
    std::vector<QString> messages;
    std::vector<QString> messageTitles;
    // Records each Shot Scanner picture's size before the click that answers it.
    std::vector<QSize> scanSizes; // of the pictures the Shot Scanner showed

private:
    void answer()
    {
        // Whichever dialog is modal now decides how it is answered. With none, the timer does
        // nothing.
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            folder = dialog->directory().absolutePath();
            dialogTitle = dialog->windowTitle();
            // The front answer is taken and removed. An empty name, or none left, rejects the
            // dialog as Cancel does.
            const QString name = answers.empty() ? QString() : answers.front();
            if (!answers.empty()) {
                answers.erase(answers.begin());
            }
            if (name.isEmpty()) {
                dialog->reject();
            } else {
                // Typed as a person would: selectFile() leaves a focused name box as it is.
                auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(nameBox, nullptr);
                nameBox->setText(name);
                QDialog* asDialog = dialog; // QFileDialog hides its accept(), which QDialog's reaches
                asDialog->accept();
            }
        } else if (auto* scanner = qobject_cast<ShotScannerWindow*>(modal)) {
            scanSizes.push_back(scanner->picture().image().size());
            // One shot, then Done.
            QTest::mouseClick(scanner->picture().viewport(), Qt::LeftButton, {}, QPoint(60, 60));
            QTest::mouseClick(scanner->findChild<QPushButton*>("cmdDone"), Qt::LeftButton);
        } else if (auto* box = qobject_cast<MessageDialog*>(modal)) {
            auto* text = box->findChild<QLabel*>("lblText");
            EXPECT_NE(text, nullptr);
            messages.push_back(text != nullptr ? text->text() : QString());
            messageTitles.push_back(box->windowTitle());
            // Accepting stands for OK once the text and title are recorded.
            box->accept();
        }
    }

    QTimer timer_;
};

TEST(MainWindowDialogs, OpenOffersTheFileTypesAndReadsTheChosenFile)
{
    TempDir dir;
    const std::string path = dir.write("real.qrw", "From test\r\n1.000,    1.000\r\n2.000,    1.000\r\n");
    ProgramState state;
    MainWindow window(state);
    // Set after construction, so the file dialog opens in the temporary folder.
    state.gLastDir = dir.path();
    window.show();
    QAction* open = window.findChild<QAction*>("mnuOpen");

    DialogAnswerer dialogs;
    // No answer is queued, so the dialog is cancelled and the program says there is no file.
    open->trigger();
    EXPECT_EQ(dialogs.dialogTitle, "Open");
    EXPECT_EQ(dialogs.filters, QStringList({"All Files (*)", "Group Files (*.qrw)",
                                            "Scanned Files (*.bmp *.png *.jpg *.jpeg *.tif *.tiff)"}));
    // The scanned-picture filter is the one selected at first.
    EXPECT_EQ(dialogs.selectedFilter, "Scanned Files (*.bmp *.png *.jpg *.jpeg *.tif *.tiff)");
    EXPECT_EQ(dialogs.folder.toStdString(), dir.path());
    EXPECT_EQ(dialogs.messages, std::vector<QString>{"No File To Open!"});
    EXPECT_EQ(dialogs.messageTitles, std::vector<QString>{"Quillrow"});

    dialogs.answers = {QString::fromStdString(path)};
    open->trigger();
    EXPECT_EQ(state.gShotCount, 2);
    EXPECT_EQ(window.findChild<QLabel*>("lblFile")->text(), "real.qrw");
    // Still the single message from the cancelled Open: reading the chosen file raised none.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    // Open showed the results window, and Calculate Group filled it.
    QWidget* results = nullptr;
    // The results window is a top-level window of its own, found by its object name.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "frmPrintOutput") {
            results = top;
        }
    }
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->windowTitle(), "Group Statistics");
}

// The program's own windows from Open of a scan to the end: the Shot Scanner is made,
// visited and ended, and at the end no window is left to talk to commands already gone
// (the sanitizer run of this test checks that).
TEST(MainWindowDialogs, AScanVisitWithTheRealWindowsEndsAndClosesCleanly)
{
    TempDir dir;
    QImage scan(200, 200, QImage::Format_RGB32);
    scan.fill(Qt::white);
    const std::string path = dir.file("scan.bmp");
    ASSERT_TRUE(scan.save(QString::fromStdString(path), "BMP"));
    ProgramState state;
    auto window = std::make_unique<MainWindow>(state);
    window->show();

    DialogAnswerer dialogs;
    dialogs.answers = {QString::fromStdString(path)};
    window->findChild<QAction*>("mnuOpen")->trigger();
    ASSERT_EQ(state.gShotCount, 1);
    EXPECT_DOUBLE_EQ(state.gShotX[0], 1.0);
    EXPECT_DOUBLE_EQ(state.gShotY[0], -1.0);
    // The window is destroyed here, before the answerer declared after it.
    window.reset();
}

// A PNG scan and a phone's JPEG photo go through the same windows as a bitmap: the photo
// shows upright, and the shot is measured on what is shown.
TEST(MainWindowDialogs, PngAndJpegScansOpenInTheRealShotScanner)
{
    TempDir dir;
    QImage scan(200, 120, QImage::Format_RGB32);
    scan.fill(Qt::white);
    const std::string png = dir.file("scan.png");
    ASSERT_TRUE(scan.save(QString::fromStdString(png), "PNG"));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(scan.save(&buffer, "JPEG"));
    // EXIF orientation 6 marks a picture to be turned a quarter, so the 200 × 120 scan shows as
    // 120 × 200.
    const std::string photo = dir.write("IMG 1.JPG", testkit::withOrientation(jpeg.toStdString(), 6));

    const struct {
        std::string path;
        QSize shown;
    } cases[] = {{png, {200, 120}}, {photo, {120, 200}}};
    for (const auto& [path, shown] : cases) {
        SCOPED_TRACE(path);
        ProgramState state;
        auto window = std::make_unique<MainWindow>(state);
        window->show();
        DialogAnswerer dialogs;
        dialogs.answers = {QString::fromStdString(path)};
        window->findChild<QAction*>("mnuOpen")->trigger();
        ASSERT_EQ(dialogs.scanSizes.size(), 1U);
        EXPECT_EQ(dialogs.scanSizes.back(), shown);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().toStdString();
        ASSERT_EQ(state.gShotCount, 1);
        EXPECT_DOUBLE_EQ(state.gShotX[0], 1.0);
        EXPECT_DOUBLE_EQ(state.gShotY[0], -1.0);
        EXPECT_EQ(state.gFileName, path);
        // The busy pointer of the loading is gone.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Each window is destroyed before the next case makes its own.
        window.reset();
    }
}

// The pointer that shows that the program is busy while a scan loads comes back on every
// way the load ends, and a damaged picture is refused with the decoder's words.
TEST(ScanLoading, TheBusyPointerGoesAwayOnEveryPath)
{
    TempDir dir;
    QImage picture(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // A varied pattern gives the JPEG enough compressed data to cut.
            picture.setPixel(x, y, qRgb(x, y, (x * y) % 256));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    const std::string good = dir.write("good.jpg", jpeg.toStdString());
    // The compressed data stops early, but the end mark is there: the decoder warns in the
    // middle of its work and would give a picture grey at its bottom.
    const QByteArray cut = jpeg.left(jpeg.size() * 8 / 10) + QByteArray("\xff\xd9", 2);
    const std::string damaged = dir.write("damaged.jpg", cut.toStdString());

    ProgramState state;
    // A user interface with no window, enough to load scans.
    QtUserInterface ui(state, nullptr);
    const Outcome<ScanRead> read = ui.loadScan(good);
    ASSERT_EQ(read.message(), "");
    EXPECT_EQ(*read, ScanRead::Loaded);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ui.loadScan(damaged).message(),
              "Cannot open " + damaged +
                  ": the JPEG picture is damaged (Corrupt JPEG data: premature end of data segment)");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // A missing file and a JPEG cut to its first 100 bytes are both refused, and the busy pointer
    // is gone after each.
    for (const std::string& refused :
         {dir.file("missing.png"), dir.write("cut.jpg", jpeg.left(100).toStdString())}) {
        EXPECT_FALSE(ui.loadScan(refused).ok()) << refused;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << refused;
    }
}

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Exit closes the window, so it is no longer visible.
    trigger("mnuExit");
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace quillrow

namespace quillrow {
namespace {

// quillrow-report pictures the surface with this rule; the widget must agree with it.
TEST(TargetSurfacePicture, HasThePixelsOfItsSizeInsideTheBorder)
{
    // A surface on its own, outside any main window.
    TargetSurface surface;
    surface.setDisplayGeometry(0, 0, kTargetDesignSize, 3000);
    EXPECT_EQ(surface.canvas().image().width(),
              surfacePicturePixels(kTargetDesignSize, surface.logicalDpiX()));
    EXPECT_EQ(surface.canvas().image().height(), surfacePicturePixels(3000, surface.logicalDpiY()));
    // The canvas width is the design size less the margin kept for the scale.
    EXPECT_EQ(surface.canvas().width(), kTargetDesignSize - kSurfaceScaleMargin);
}

} // namespace
} // namespace quillrow
