/*
 * Tests how the drawn group is exported as a Windows bitmap: the name derivedBitmapName proposes,
 * the resolution pixelsPerMetre gives, and what Save .bmp and Save .bmp As do after a group file
 * or a scan was opened. The fixture puts a lambda in place of the bitmap writer. It records each
 * path it is given and fails with saveError when that is set. The tests therefore judge the
 * commands by the save dialogs asked for, the messages shown, gLastDir and the recorded paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/MainCommands.h"
#include "support/CommandsTest.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "view/BitmapExport.h"

using namespace quillrow;
using quillrow::testkit::RecordingCanvas;
using quillrow::testkit::ScriptedUi;
using quillrow::testkit::TempDir;

TEST(DerivedBitmapName, DropsOnlyTheExactExtensionsOfGroupFilesAndScans)
{
    const struct {
        const char* base;
        const char* derived;
    } cases[] = {
        {"C:\\t\\a.qrw", "C:\\t\\a_virtual.bmp"},
        {"C:\\t\\a.bmp", "C:\\t\\a_virtual.bmp"},
        {"/t/A.BMP", "/t/A_virtual.bmp"},
        {"/t/A.QRW", "/t/A_virtual.bmp"},
        {"/t/a.txt", "/t/a.txt_virtual.bmp"},
        {"/t/a.Bmp", "/t/a.Bmp_virtual.bmp"},
        {"/t/a.qrw.bmp", "/t/a.qrw_virtual.bmp"},
        {"target", "target_virtual.bmp"},
        {".bmp", "_virtual.bmp"},
        {"", "_virtual.bmp"},
        {"/t/a.jpeg", "/t/a_virtual.bmp"},
        {"/t/a.TIF", "/t/a_virtual.bmp"},
        {"/t/a.TIFF", "/t/a_virtual.bmp"},
        {"/t/a.png", "/t/a_virtual.bmp"},
        {"/t/a.JPG", "/t/a_virtual.bmp"},
        {"/t/a.Jpeg", "/t/a.Jpeg_virtual.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(derivedBitmapName(c.base), c.derived) << c.base;
    }
}

// The pixels drawn over a span of display units at 1440 per inch, turned to pixels per metre and
// rounded. 96 pixels over 1440 units is 96 per inch, and 96 * 39.37 = 3779.53 gives 3780. Zero, a
// negative, NaN or a value no int holds gives 0.
TEST(PixelsPerMetre, ThePixelsOverTheInchesTheyDraw)
{
    const struct {
        double pixels;
        double displayUnits;
        int perMetre;
    } cases[] = {
        {96, 1440, 3780},                  // 96 per inch: 3779.53
        {357, 5364, 3773},                 // 95.84 per inch
        {714, 5364, 7546},  {1, 1440, 39}, // 39.37
        {300, 1440, 11811},                // 11811.02
        {0, 1440, 0},       {357, 0, 0},   {-3, 1440, 0}, {std::numeric_limits<double>::quiet_NaN(), 1440, 0},
        {1e300, 1e-300, 0}, // no int holds it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelsPerMetre(c.pixels, c.displayUnits), c.perMetre)
            << c.pixels << " over " << c.displayUnits;
    }
}

namespace {

// Save .bmp and Save .bmp As after a group file or a scan was opened.
class BitmapExportTest : public testkit::CommandsTest {
protected:
    // Every export goes through this saver. saved lists the paths in the order asked, and a set
    // saveError makes each save fail with that text.
    BitmapExportTest()
    {
        commands.setBitmapSaver([this](const std::string& path) -> Outcome<> {
            saved.push_back(path);
            if (saveError) {
                return Failure{*saveError};
            }
            return {};
        });
    }

    // The dialog requests and messages of the opening are cleared, so a test sees only those of
    // the export that follows.
    void openGroupFile()
    {
        ui.answer(group);
        commands.open();
        ui.saveRequests.clear();
        ui.messages.clear();
    }
    void openScanWithOneShot()
    {
        // One left press, then Done, gives the scan one shot, enough for the bitmap items to be
        // enabled, as the first test asserts.
        ui.onScannerVisit = [](ScannerCommands& scanner) {
            scanner.press(900, -900, MouseButton::Left);
            scanner.done();
        };
        ui.answer(scan);
        commands.open();
        ui.saveRequests.clear();
        ui.messages.clear();
    }
    std::string fileLineOfTheReport()
    {
        commands.calculateGroup();
        const std::string text = ui.results->text();
        const auto start = text.find("file : ");
        // Without a line end after the label, find gives npos and substr takes the rest of the
        // text; without the label the line is empty.
        return start == std::string::npos ? "" : text.substr(start, text.find("\r\n", start) - start);
    }

    std::string group = dir.write("a.qrw", "Group\r\n1, 1\r\n2, 2\r\n");
    std::string scan = dir.file("b.bmp");
    std::vector<std::string> saved;
    std::optional<std::string> saveError;
};

} // namespace

TEST_F(BitmapExportTest, SaveBmpBesideAScanAsksNothingAndLeavesTheFolder)
{
    openScanWithOneShot();
    ASSERT_TRUE(commands.controls().bitmapItemsEnabled);
    // A folder unlike the scan's, so any change of gLastDir by the export would show.
    g.gLastDir = "/elsewhere";
    commands.saveBitmap();
    EXPECT_TRUE(ui.saveRequests.empty());
    EXPECT_EQ(saved, std::vector<std::string>{dir.file("b_virtual.bmp")});
    EXPECT_EQ(g.gLastDir, "/elsewhere");
    EXPECT_TRUE(ui.messages.empty());
}

// Save .bmp after a group file asks just as Save .bmp As does; only Save .bmp after a scan writes
// without asking, as the test above shows.
TEST_F(BitmapExportTest, BothCommandsProposeTheDerivedNameInTheLastFolder)
{
    struct Case {
        const char* what;
        bool fromScan;
        void (MainCommands::*command)();
    };
    for (const Case c : {Case{"Save .bmp, group file", false, &MainCommands::saveBitmap},
                         Case{"Save .bmp As, group file", false, &MainCommands::saveBitmapAs},
                         Case{"Save .bmp As, scan", true, &MainCommands::saveBitmapAs}}) {
        c.fromScan ? openScanWithOneShot() : openGroupFile();
        const std::string typed = dir.file("sub/target"); // no extension: kept as typed
        ui.answer(typed);
        (commands.*c.command)();

        ASSERT_EQ(ui.saveRequests.size(), 1U) << c.what;
        const FileDialogRequest& request = ui.saveRequests[0];
        // The proposed name comes from the opened file, not from the typed one, and the dialog
        // starts in that file's folder.
        EXPECT_EQ(request.proposedName, derivedBitmapName(c.fromScan ? scan : group)) << c.what;
        EXPECT_EQ(request.startFolder, dir.path()) << c.what;
        ASSERT_EQ(request.filters.size(), 1U);
        EXPECT_EQ(request.filters[0].pattern, "*.bmp");
        EXPECT_EQ(saved.back(), typed) << c.what;
        // gLastDir follows the folder of the name typed into the dialog, sub here.
        EXPECT_EQ(g.gLastDir, dir.file("sub")) << c.what;
        // The dialog still holds the group's own name.
        EXPECT_EQ(commands.controls().dialogFileName, c.fromScan ? scan : group) << c.what;
    }
}

TEST_F(BitmapExportTest, AfterAnExportTheReportStillNamesTheGroupFile)
{
    openGroupFile();
    const std::string before = fileLineOfTheReport();
    ASSERT_NE(before.find("a.qrw"), std::string::npos) << before;
    ui.answer(dir.file("pic.bmp"));
    commands.saveBitmap();
    ui.answer(dir.file("pic2.bmp"));
    commands.saveBitmapAs();
    EXPECT_EQ(saved.size(), 2U);
    EXPECT_EQ(fileLineOfTheReport(), before);
    // Save .qrw still writes the group file itself, without asking.
    commands.save();
    // Both requests come from the two exports.
    EXPECT_EQ(ui.saveRequests.size(), 2U);
    EXPECT_TRUE(ui.messages.empty());
}

// saveBitmap is called with no answer given and saveBitmapAs with an empty name; neither reaches
// the saver, shows a message or moves gLastDir.
TEST_F(BitmapExportTest, CancellingWritesNothingAndSaysNothing)
{
    openGroupFile();
    g.gLastDir = "/kept";
    commands.saveBitmap();
    ui.answer(std::string());
    commands.saveBitmapAs();
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(g.gLastDir, "/kept");
}

TEST_F(BitmapExportTest, APictureNeverReplacesTheFileTheShotsComeFrom)
{
    openGroupFile();
    std::filesystem::create_symlink(group, dir.file("link.qrw"));
    // The group itself, a symbolic link to it and a path through "/./" all name the same file, and
    // each is refused before the saver runs.
    for (const std::string& name : {group, dir.file("link.qrw"), dir.path() + "/./a.qrw"}) {
        ui.answer(name);
        commands.saveBitmapAs();
        ASSERT_EQ(ui.messages.size(), 1U) << name;
        EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(ui.messages[0].text,
                  "Cannot save " + name + ": that is the file the shots come from. Choose another name.");
        ui.messages.clear();
    }
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(TempDir::read(group), "Group\r\n1, 1\r\n2, 2\r\n");
}

// The saver's own failure text is shown as given, though Save .bmp beside a scan opens no dialog.
TEST_F(BitmapExportTest, AFailedSaveSaysWhyEvenWithoutADialog)
{
    openScanWithOneShot();
    saveError = "Cannot save " + dir.file("b_virtual.bmp") + ": No space left on device";
    commands.saveBitmap();
    EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{*saveError});
}
