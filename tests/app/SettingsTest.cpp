#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>

#include "app/Settings.h"
#include "core/MagicNumber.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

using namespace quillrow;

namespace {

SettingsRecords metricRecords()
{
    SettingsRecords r;
    r.magicNumber = 354.33;
    r.cursorIndex = 19;
    r.lastDir = "";
    r.autoSave = true;
    r.englishUnits = false;
    r.linesRead = 17;
    return r;
}

TEST(ApplySettings, AMetricFileGivesBothFormsAndTheCentimetreScale)
{
    ProgramState g;
    g.gLastDir = "/opt/q";
    applySettingsToState(metricRecords(), g);
    EXPECT_FALSE(g.gEnglishUnits);
    EXPECT_EQ(g.gMagicNumber, 354.33);
    EXPECT_EQ(g.gMagicPerCm, 354.33);
    EXPECT_EQ(g.gMagicPerInch, 354.33 / kMagicInchesPerCentimetre);
    EXPECT_EQ(g.gTwipsPerUnit, 567);
    EXPECT_EQ(g.gCaliberRadius, 158);
    EXPECT_EQ(g.gCursorIndex, 19);
    EXPECT_EQ(g.gLastDir, "");
    EXPECT_TRUE(g.gAutoSave);
}

// The magic number and its unit are one fact: a number is never taken without its unit,
// and a calibration the file holds but that cannot be taken is told, never lost in silence.
TEST(ApplySettings, ACalibrationIsTakenWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        SettingsRecords records;
        CalibrationRead read;
        bool english;
        double magic;
        double perInch;
        int16_t twips;
    };
    SettingsRecords noUnit = metricRecords();
    noUnit.englishUnits.reset();
    noUnit.magicNumber = 1771.65; // per centimetre, as a metric user calibrated it
    noUnit.linesRead = 16;
    SettingsRecords noMagic = metricRecords();
    noMagic.magicNumber.reset();
    SettingsRecords neither = metricRecords();
    neither.magicNumber.reset();
    neither.englishUnits.reset();
    SettingsRecords tooLarge = metricRecords();
    tooLarge.magicNumber = 1e308; // per inch it would be infinite at 4 times
    SettingsRecords inches = metricRecords();
    inches.englishUnits = true;
    inches.magicNumber = 1e308 / 4; // finite in both forms times 4
    SettingsRecords vanishing = metricRecords();
    vanishing.englishUnits = true;
    vanishing.magicNumber = 5e-324; // 0 per centimetre (fuzz/regressions/settings_file/vanishing_magic)
    SettingsRecords empty;          // an empty file, or none
    const std::vector<Case> cases = {
        {"no unit: neither the number nor the unit", noUnit, CalibrationRead::Unreadable, true, 900, 900,
         1440},
        {"no magic number: the unit alone", noMagic, CalibrationRead::Unreadable, false, 900 * 0.3937, 900,
         567},
        {"neither", neither, CalibrationRead::Unreadable, true, 900, 900, 1440},
        {"a number too large for the inch form", tooLarge, CalibrationRead::Unreadable, false, 900 * 0.3937,
         900, 567},
        {"the largest number that stays finite", inches, CalibrationRead::Applied, true, 1e308 / 4, 1e308 / 4,
         1440},
        {"a number that is 0 in the other unit", vanishing, CalibrationRead::Unreadable, true, 900, 900,
         1440},
        {"no calibration in the file", empty, CalibrationRead::Absent, true, 900, 900, 1440},
    };
    for (const Case& c : cases) {
        ProgramState g;
        g.gLastDir = "/opt/q";
        EXPECT_EQ(applySettingsToState(c.records, g), c.read) << c.name;
        EXPECT_EQ(g.gEnglishUnits, c.english) << c.name;
        EXPECT_DOUBLE_EQ(g.gMagicNumber, c.magic) << c.name;
        EXPECT_DOUBLE_EQ(g.gMagicPerInch, c.perInch) << c.name;
        EXPECT_EQ(g.gTwipsPerUnit, c.twips) << c.name;
        // Every other record that reads is applied all the same.
        EXPECT_EQ(g.gCursorIndex, c.records.cursorIndex.value_or(1)) << c.name;
        EXPECT_EQ(g.gLastDir, c.records.lastDir.value_or("/opt/q")) << c.name;
    }

    ProgramState g;
    applySettingsToState(noUnit, g);
    EXPECT_EQ(
        unreadCalibrationMessage("/opt/q/qrset.reg", g),
        "Cannot read the calibration in /opt/q/qrset.reg: the magic number is back to its start value, 900 "
        "per inch. Set it again with Display > Set Magic Number.");
    applySettingsToState(noMagic, g);
    EXPECT_EQ(unreadCalibrationMessage("/opt/q/qrset.reg", g),
              "Cannot read the calibration in /opt/q/qrset.reg: the magic number is back to its start value, "
              "354.33 per centimetre. Set it again with Display > Set Magic Number.");
}

// Every record may be absent on its own: what it would set stays, and the magic number
// in force is always the form of the unit in force.
TEST(ApplySettings, AnAbsentRecordLeavesItsValue)
{
    ProgramState g;
    g.gLastDir = "/opt/q";
    g.gAutoSave = true;
    g.gCursorIndex = 7;
    applySettingsToState(SettingsRecords{}, g);
    EXPECT_EQ(g.gLastDir, "/opt/q");
    EXPECT_TRUE(g.gAutoSave);
    EXPECT_EQ(g.gCursorIndex, 7);
    EXPECT_TRUE(g.gEnglishUnits);
    EXPECT_EQ(g.gMagicNumber, 900);
}

WindowRecords recordsOf(const WindowValues& v)
{
    const auto whole = [](double value) { return static_cast<int32_t>(value); };
    return {whole(v.top), whole(v.left), whole(v.height), whole(v.width), whole(v.scaleHeight),
            whole(v.scaleWidth)};
}

// Records the program wrote come back unchanged, whatever the frame: the outer size is the
// inner size plus the same frame both ways, so no window grows from run to run.
TEST(WindowPlaces, WritingWhatWasAppliedGivesTheRecordsBack)
{
    const FrameMargins frames[] = {{}, {4, 28, 4, 4}, {1, 1, 1, 1}};
    const double dpis[] = {96, 120, 144};
    const PixelPlacement centred{100, 50, 379, 406};
    for (const FrameMargins& frame : frames) {
        for (const double dpi : dpis) {
            const double unit = 1440 / dpi; // display units per pixel
            // Whole pixels, as every record the program writes is.
            WindowRecords records{static_cast<int32_t>(157 * unit), static_cast<int32_t>(-8 * unit),
                                  static_cast<int32_t>(406 * unit), static_cast<int32_t>(2000 * unit),
                                  static_cast<int32_t>(380 * unit), static_cast<int32_t>(2000 * unit)};
            const AppliedPlacement applied = placementFromRecords(records, centred, frame, {}, dpi, dpi);
            ASSERT_FALSE(applied.refused);
            const WindowValues written = valuesOfWindow(applied.placement, frame, 26, dpi, dpi);
            const WindowRecords back = recordsOf(written);
            EXPECT_EQ(back.top, records.top) << dpi;
            EXPECT_EQ(back.left, records.left) << dpi;
            EXPECT_EQ(back.height, records.height) << dpi;
            EXPECT_EQ(back.width, records.width) << dpi;
            EXPECT_EQ(back.scaleWidth, static_cast<int32_t>((2000 - frame.left - frame.right) * unit));
            EXPECT_EQ(back.scaleHeight,
                      static_cast<int32_t>((406 - frame.top - frame.bottom - 26) * unit));
            EXPECT_EQ(applied.placement.innerWidth, 2000 - frame.left - frame.right);
            EXPECT_EQ(applied.placement.frameY, 157);
        }
    }
}

TEST(WindowPlaces, ARefusedValueStopsTheWindowValuesAfterIt)
{
    const PixelPlacement centred{100, 50, 379, 406};
    const FrameMargins frame{4, 28, 4, 4};
    const WindowMinimum minimum{120, 40};
    struct Case {
        const char* name;
        WindowRecords records;
        PixelPlacement expected;
        bool refused;
    };
    const int32_t tooFar = 16777216 * 15;
    const std::vector<Case> cases = {
        {"all applied", {150, 300, 1500, 3000, 1, 1}, {20, 10, 192, 68}, false},
        {"absent values keep theirs", {std::nullopt, 300, std::nullopt, 3000, 1, 1}, {20, 50, 192, 406}, false},
        {"a top beyond the window system", {tooFar, 300, 1500, 3000, 1, 1}, centred, true},
        {"a left beyond it", {150, -tooFar, 1500, 3000, 1, 1}, {100, 10, 379, 406}, true},
        {"a height below the menu bar", {150, 300, 1050, 3000, 1, 1}, {20, 10, 379, 406}, true},
        {"a width below the minimum", {150, 300, 1500, 1800, 1, 1}, {20, 10, 379, 68}, true},
        {"a width beyond the window system", {150, 300, 1500, tooFar, 1, 1}, {20, 10, 379, 68}, true},
        {"the smallest sizes allowed", {150, 300, 1080, 1920, 1, 1}, {20, 10, 120, 40}, false},
    };
    for (const Case& c : cases) {
        const AppliedPlacement applied = placementFromRecords(c.records, centred, frame, minimum, 96, 96);
        EXPECT_EQ(applied.refused, c.refused) << c.name;
        const PixelPlacement& p = applied.placement;
        EXPECT_EQ(p, c.expected) << c.name << ": " << p.frameX << ", " << p.frameY << ", " << p.innerWidth
                                 << " x " << p.innerHeight;
    }
}

// Under X11 a window's frame is known only once a window manager has framed the mapped
// window: what was applied before (a place for the frame, an outer size) is given again
// then, or the window would move up and left and grow by its frame at every run.
TEST(WindowPlaces, AFrameThatAppearsAfterThePlaceWasAppliedNeitherMovesNorGrowsTheWindow)
{
    const FrameMargins none;
    const FrameMargins desktop{1, 20, 1, 5};
    const PixelPlacement applied{300, 100, 500, 406}; // the inner area at the frame's place
    // As the window manager leaves it: the inner area stays, the frame goes around it.
    const PixelPlacement framed{299, 80, 500, 406};

    struct Case {
        const char* name;
        bool keepPlace;
        PixelPlacement expected;
    };
    const Case cases[] = {
        {"place and size from the settings", true, {300, 100, 498, 381}},
        {"only the size (the design's, centred)", false, {299, 80, 498, 381}},
    };
    for (const Case& c : cases) {
        FramePlaceKeeper keeper;
        keeper.applied(applied, none, c.keepPlace);
        EXPECT_FALSE(keeper.correction(applied, none)) << c.name; // still no frame: nothing to do
        EXPECT_TRUE(keeper.waitingFor(desktop)) << c.name;
        const std::optional<PixelPlacement> corrected = keeper.correction(framed, desktop);
        ASSERT_TRUE(corrected) << c.name;
        EXPECT_EQ(*corrected, c.expected) << c.name;
        // The records written are the ones applied.
        const WindowValues written = valuesOfWindow(*corrected, desktop, 0, 96, 96);
        EXPECT_EQ(written.height, 406 * 15) << c.name;
        EXPECT_EQ(written.width, 500 * 15) << c.name;
        if (c.keepPlace) {
            EXPECT_EQ(written.top, 100 * 15) << c.name;
            EXPECT_EQ(written.left, 300 * 15) << c.name;
        }
        // Once, when the frame first shows: after that the place is the person's.
        EXPECT_FALSE(keeper.correction({10, 10, 498, 381}, desktop)) << c.name;
        EXPECT_FALSE(keeper.waitingFor(desktop)) << c.name;
    }

    // A size the person gave before the frame showed ends the keeping, also if the frame
    // shows later.
    FramePlaceKeeper keeper;
    keeper.applied(applied, none, true);
    EXPECT_FALSE(keeper.correction({300, 100, 600, 406}, none));
    EXPECT_FALSE(keeper.keeping());
    EXPECT_FALSE(keeper.correction({299, 80, 600, 406}, desktop));

    // A frame already known when the place was applied (no window manager to wait for).
    keeper.applied(applied, desktop, true);
    EXPECT_FALSE(keeper.waitingFor(desktop));
    EXPECT_FALSE(keeper.correction(applied, desktop));
}

TEST(ProgramSettings, ReadAtStartAppliesTheFileAndNamesALostCalibration)
{
    quillrow::testkit::TempDir dir;
    ProgramState g;
    const ProgramState fresh = g;
    EXPECT_FALSE(readProgramSettings("", g).calibrationProblem);
    EXPECT_EQ(g.gLastDir, fresh.gLastDir);

    SettingsValues values;
    values.magicNumber = 354.33;
    values.main = {1, 2, 3, 4, 5, 6};
    values.cursorIndex = 7;
    values.englishUnits = false;
    const std::string good = dir.write("good.reg", settingsFileText(values, "/home/nobody"));
    const SettingsAtStart start = readProgramSettings(good, g);
    EXPECT_FALSE(start.calibrationProblem);
    EXPECT_EQ(g.gMagicNumber, 354.33);
    EXPECT_FALSE(g.gEnglishUnits);
    EXPECT_EQ(g.gCursorIndex, 7);
    EXPECT_EQ(start.records.main.width, 4);

    std::string text = settingsFileText(values, "/home/nobody");
    text.replace(0, text.find('\r'), "not a number");
    const std::string bad = dir.write("bad.reg", text);
    ProgramState other;
    const SettingsAtStart lost = readProgramSettings(bad, other);
    ASSERT_TRUE(lost.calibrationProblem);
    EXPECT_EQ(*lost.calibrationProblem, unreadCalibrationMessage(bad, other));
    EXPECT_EQ(other.gCursorIndex, 7); // the other records are taken
}

TEST(ProgramSettings, WindowRecordsPresentAreTakenAsTheyAre)
{
    WindowRecords records;
    records.left = 120;
    records.width = 9000;
    WindowValues values{1, 2, 3, 4, 5, 6};
    takeWindowRecords(records, values);
    EXPECT_EQ(values, (WindowValues{1, 120, 3, 9000, 5, 6}));
}

TEST(ProgramSettings, WrittenAtExitIntoAFolderMadeForThem)
{
    quillrow::testkit::TempDir dir;
    quillrow::testkit::ScriptedUi ui;
    ProgramState g;
    g.gMagicNumber = 1234.5;
    g.gCursorIndex = 3;
    g.gLastDir = "/data/targets";
    g.gAutoSave = true;
    g.gEnglishUnits = false;
    const WindowValues main{10, 20, 30, 40, 50, 60};
    const WindowValues scanner{11, 21, 31, 41, 51, 61};

    writeProgramSettings(g, main, scanner, "/home/nobody", ui); // no settings file: nothing
    EXPECT_EQ(dir.listing(), "");

    g.gSettingsPath = dir.file("config/Quillrow/qrset.reg");
    writeProgramSettings(g, main, scanner, "/home/nobody", ui);
    EXPECT_TRUE(ui.messages.empty());
    const SettingsValues values = settingsValuesAtExit(g, main, scanner);
    EXPECT_EQ(values.magicNumber, 1234.5);
    EXPECT_EQ(values.main, main);
    EXPECT_EQ(values.scanner, scanner);
    EXPECT_EQ(values.cursorIndex, 3);
    EXPECT_EQ(values.lastDir, "/data/targets");
    EXPECT_TRUE(values.autoSave);
    EXPECT_FALSE(values.englishUnits);
    EXPECT_EQ(quillrow::testkit::TempDir::read(g.gSettingsPath), settingsFileText(values, "/home/nobody"));

    // A failed write is shown, naming the file.
    std::filesystem::remove(g.gSettingsPath);
    std::filesystem::create_directory(g.gSettingsPath);
    writeProgramSettings(g, main, scanner, "/home/nobody", ui);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Cannot save " + g.gSettingsPath + ": Is a directory");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
}

} // namespace
