/*
 * Tests reading, writing and placing the seventeen-record settings file. Reads are checked by
 * flattening each result with describe into one "|"-joined string and comparing it against
 * kMetric, kNone or expectWith, which differ from kMetric in one record. A table of byte strings
 * drives a parameterized read test, each run writing its bytes to a temporary folder first. Writes
 * are checked byte for byte, under a comma locale when the environment sets one up, and by
 * following symbolic links as root. Location is checked through pure functions fed made-up
 * ownership, ids and file times, then once through the live lookup on the temporary folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "files/SettingsFile.h"
#include "support/CommaLocale.h"
#include "tests/support/Succeeded.h"

using namespace quillrow;

namespace {

// The seventeen records joined by "|", an absent one shown as "-": one string to compare,
// which shows at a glance which record a fault touched.
std::string describe(const SettingsRecords& r)
{
    // Fifteen significant digits let 354.33 print as "354.33" rather than in the stream's default
    // six digits, so a wrongly parsed decimal shows.
    std::ostringstream text;
    text.precision(15);
    // Generic over every optional record type: a present value goes through operator<<, so the
    // bools print as 1 and 0, which is why kMetric ends "1|0|".
    const auto field = [&text](const auto& value) {
        if (value) {
            text << *value;
        } else {
            text << "-";
        }
        text << "|";
    };
    field(r.magicNumber);
    for (const WindowRecords* w : {&r.main, &r.scanner}) {
        field(w->top);
        field(w->left);
        field(w->height);
        field(w->width);
        field(w->scaleHeight);
        field(w->scaleWidth);
    }
    field(r.cursorIndex);
    // The folder is quoted so that an empty folder ("\"\"") is told apart from an absent one
    // ("-").
    if (r.lastDir) {
        text << "\"" << *r.lastDir << "\"|";
    } else {
        text << "-|";
    }
    field(r.autoSave);
    field(r.englishUnits);
    return text.str();
}

// A file of the given lines, each ended by lineEnd.
std::string lines(const std::vector<std::string>& records, const std::string& lineEnd = "\r\n")
{
    // Every record, the last included, gets lineEnd; callers that need a file without a final line
    // end trim it themselves.
    std::string text;
    for (const std::string& record : records) {
        text += record + lineEnd;
    }
    return text;
}

// A metric file as the program writes it, its records one by one so a row can change one.
std::vector<std::string> metricRecords()
{
    // Record 15 holds the folder with its quotes and records 16 and 17 hold truth values as the
    // file spells them; describe shows those as 1 and 0.
    return {"354.33", "2355",   "-120", "6090", "5685",
            "5265",   "5685",   "900",  "1005", "6540",
            "5775",   "5700",   "5775", "19",   "\"/home/ann/targets\"",
            "#TRUE#", "#FALSE#"};
}

// What describe gives for the file metricRecords makes, in the same order.
const std::string kMetric =
    "354.33|2355|-120|6090|5685|5265|5685|900|1005|6540|5775|5700|5775|19|\"/home/ann/targets\"|1|0|";

// The record is numbered from 1 as in the case names; at() throws for 0 or beyond 17, so a wrong
// number fails loudly instead of changing nothing.
std::vector<std::string> with(std::vector<std::string> records, size_t record, const std::string& text)
{
    records.at(record - 1) = text;
    return records;
}

// kMetric with record n (1 to 17) shown as replacement.
std::string expectWith(size_t record, const std::string& replacement)
{
    // getline on '|' yields seventeen fields, as the trailing separator adds no empty one; each is
    // joined back with its "|" after the replacement.
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(kMetric);
    while (std::getline(in, field, '|')) {
        fields.push_back(field);
    }
    fields.at(record - 1) = replacement;
    std::string text;
    for (const std::string& f : fields) {
        text += f + "|";
    }
    return text;
}

// Seventeen "-|": what describe gives when no record could be read.
const std::string kNone = "-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|";

struct ReadCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

// Lets the test framework print a case by its name instead of dumping bytes that may hold binary
// data.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<ReadCase> readCases()
{
    // The file without record 17, as a file cut short would be.
    std::vector<std::string> cut = metricRecords();
    cut.pop_back();
    std::string noLastEnd = lines(metricRecords());
    // Drops the final "\r\n" so the last record ends at the end of the file.
    noLastEnd.resize(noLastEnd.size() - 2);
    // Where two records change, the second is patched into expectWith's text by position:
    // "354.33|" fills characters 0 to 6, so record 2 ("2355") starts at 7 and record 3 ("-120") at
    // 12, each 4 characters long. In HalvesRoundToEven, 2.5 thus reads as 2 and -3.5 as -4;
    // 2147483647.5 rounds to 2147483648, which no longer fits 32 bits, so record 2 is absent.
    return {
        {"EmptyFile", "", kNone},
        {"OnlyTheMagicNumber", "900\r\n", "900" + kNone.substr(1)},
        {"WholeMetricFile", lines(metricRecords()), kMetric},
        {"MetricFileCutAfterRecord16", lines(cut), expectWith(17, "-")},
        {"LineFeedsOnly", lines(metricRecords(), "\n"), kMetric},
        {"CarriageReturnsOnly", lines(metricRecords(), "\r"), kMetric},
        {"NoLineEndAtTheEnd", noLastEnd, kMetric},
        {"LinesBeyondTheSeventeenthAreIgnored", lines(metricRecords()) + "junk\r\n", kMetric},
        {"EmptyFolder", lines(with(metricRecords(), 15, "\"\"")), expectWith(15, "\"\"")},
        {"FolderWithSpacesAndMarkup", lines(with(metricRecords(), 15, "\"/t/<b>a b\" c\"")),
         expectWith(15, "\"/t/<b>a b\" c\"")},
        {"FolderOfOneCharacter", lines(with(metricRecords(), 15, "\"")), expectWith(15, "-")},
        {"FolderOfNoCharacter", lines(with(metricRecords(), 15, "")), expectWith(15, "-")},
        {"ValuesAbove32767", lines(with(with(metricRecords(), 2, "40000"), 11, "70000")),
         expectWith(11, "70000").replace(7, 4, "40000")},
        {"LargestAndSmallest32BitValues",
         lines(with(with(metricRecords(), 2, "2147483647.4"), 3, "-2147483648.5")),
         expectWith(3, "-2147483648").replace(7, 4, "2147483647")},
        {"BeyondThirtyTwoBits", lines(with(metricRecords(), 2, "2147483647.5")), expectWith(2, "-")},
        {"HalvesRoundToEven", lines(with(with(metricRecords(), 9, "2.5"), 3, "-3.5")),
         expectWith(9, "2").replace(12, 4, "-4")},
        {"ABadRecordInTheMiddleCostsOnlyItself", lines(with(metricRecords(), 5, "wide")), expectWith(5, "-")},
        {"NotANumber", lines(with(metricRecords(), 8, "nan")), expectWith(8, "-")},
        {"HugeNumber", lines(with(metricRecords(), 8, "1e308")), expectWith(8, "-")},
        {"DecimalComma", lines(with(metricRecords(), 8, "1,5")), expectWith(8, "-")},
        {"PointAlone", lines(with(metricRecords(), 8, "-.")), expectWith(8, "-")},
        {"SpaceBeforeANumber", lines(with(metricRecords(), 8, " 900")), expectWith(8, "-")},
        {"ExponentOfAWindowValue", lines(with(metricRecords(), 8, "9e2")), kMetric},
        {"SizeOfZero", lines(with(metricRecords(), 4, "0")), expectWith(4, "-")},
        {"SizeRoundingToZero", lines(with(metricRecords(), 13, "0.4")), expectWith(13, "-")},
        {"NegativeSize", lines(with(metricRecords(), 10, "-6540")), expectWith(10, "-")},
        {"CursorZero", lines(with(metricRecords(), 14, "0")), expectWith(14, "-")},
        {"CursorTwenty", lines(with(metricRecords(), 14, "20")), expectWith(14, "-")},
        {"CursorOne", lines(with(metricRecords(), 14, "1")), expectWith(14, "1")},
        {"MagicNumberZero", lines(with(metricRecords(), 1, "0")), expectWith(1, "-")},
        {"MagicNumberNegative", lines(with(metricRecords(), 1, "-900")), expectWith(1, "-")},
        {"MagicNumberBeyondADouble", lines(with(metricRecords(), 1, "1e400")), expectWith(1, "-")},
        {"MagicNumberInfinite", lines(with(metricRecords(), 1, "inf")), expectWith(1, "-")},
        {"TruthValueInSmallLetters", lines(with(metricRecords(), 16, "#true#")), expectWith(16, "-")},
        {"TruthValueWithASpace", lines(with(metricRecords(), 17, "#FALSE# ")), expectWith(17, "-")},
        {"LineLongerThanTheLimit",
         lines(with(metricRecords(), 15, "\"" + std::string(kMaxSettingsLineLength, 'a') + "\"")), kNone},
        {"BinaryBytes", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), kNone},
    };
}

// The temporary folder comes from TempFolderTest; the parameter is one ReadCase.
class SettingsFileReadTest : public TempFolderTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsFileReadTest, ReadsEachRecordOnItsOwn)
{
    const std::string file = path("qrset.reg");
    writeBytes(file, GetParam().bytes);
    // One bad record must leave the other sixteen as they were, which the single string comparison
    // checks in one go.
    EXPECT_EQ(describe(readSettingsFile(file)), GetParam().expected);
}

// Each instance is named after its case, which is why the names hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, SettingsFileReadTest, ::testing::ValuesIn(readCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class SettingsFileTest : public TempFolderTest {};

// Each path fails in its own way: not present, a folder, a pipe with no writer, and a device that
// never ends.
TEST_F(SettingsFileTest, WhatIsNotAReadableFileGivesNoRecordsWithoutBlocking)
{
    EXPECT_EQ(describe(readSettingsFile(path("missing.reg"))), kNone);
    EXPECT_EQ(describe(readSettingsFile(dir_.path())), kNone);
    const std::string fifo = path("fifo.reg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(describe(readSettingsFile(fifo)), kNone); // would block if opened for reading
    // An endless file of zero bytes must still end with no records.
    EXPECT_EQ(describe(readSettingsFile("/dev/zero")), kNone);
}

// Whether the file held a calibration at all tells a lost one from a first start.
TEST_F(SettingsFileTest, CountsTheLinesItHeld)
{
    std::vector<std::string> cut = metricRecords();
    cut.pop_back();
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},
        {"\r\n", 1},
        {"900", 1},
        {lines(cut), 16},
        {lines(metricRecords()) + "junk\r\n", 17},
        {std::string(kMaxSettingsLineLength + 1, 'x'), 0},
        {"900\r\n" + std::string(kMaxSettingsLineLength + 1, 'x'), 0}, // not a file to trust
    };
    // The same path is rewritten on each pass; a line only needs to start to count, so "\r\n" and
    // an unended "900" are one line each, and lines past seventeen still count. A line over
    // kMaxSettingsLineLength makes the whole count 0, even after a good line.
    for (const auto& [bytes, count] : cases) {
        writeBytes(path("qrset.reg"), bytes);
        EXPECT_EQ(readSettingsFile(path("qrset.reg")).linesRead, count) << bytes.substr(0, 20);
    }
}

// The values behind metricRecords; writing them must give that file and reading it back must give
// kMetric.
SettingsValues metricValues()
{
    SettingsValues v;
    v.magicNumber = 354.33;
    v.main = {2355, -120, 6090, 5685, 5265, 5685};
    v.scanner = {900, 1005, 6540, 5775, 5700, 5775};
    v.cursorIndex = 19;
    v.lastDir = "/home/ann/targets";
    v.autoSave = true;
    v.englishUnits = false;
    return v;
}

TEST_F(SettingsFileTest, WritesTheSeventeenRecordsWithPointsWhateverTheLocale)
{
    // Only meaningful when a comma locale is in force, so the expectation is asserted whenever the
    // environment is set up to supply one.
    if (quillrow::testkit::commaLocaleExpected()) {
        quillrow::testkit::expectCommaLocaleInForce();
    }
    SettingsValues v = metricValues();
    // Fractional and negative window values check that decimals are written with a point: 5265.5
    // and -0.25.
    v.main.scaleHeight = 5265.5;
    v.scanner.top = -0.25;
    const std::string file = path("qrset.reg");
    ASSERT_TRUE(testkit::succeeded(writeSettingsFile(file, v, "/home/ann")));
    EXPECT_EQ(readBytes(file), "354.33\r\n2355\r\n-120\r\n6090\r\n5685\r\n5265.5\r\n5685\r\n"
                               "-0.25\r\n1005\r\n6540\r\n5775\r\n5700\r\n5775\r\n"
                               "19\r\n\"/home/ann/targets\"\r\n#TRUE#\r\n#FALSE#\r\n");
    // Only the settings file remains in the folder afterwards, so no helper file of the write is
    // left behind.
    EXPECT_EQ(listing(), "qrset.reg");

    // Default values: the expected bytes show magic number 900, zeros for all twelve window
    // values, cursor 1, an empty folder, then #FALSE# and #TRUE#.
    v = SettingsValues{};
    v.lastDir = "";
    ASSERT_TRUE(testkit::succeeded(writeSettingsFile(file, v, "/home/ann")));
    EXPECT_EQ(readBytes(file), "900\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                               "1\r\n\"\"\r\n#FALSE#\r\n#TRUE#\r\n");
}

TEST_F(SettingsFileTest, WhatIsWrittenReadsBackTheSame)
{
    const std::string file = path("qrset.reg");
    // metricValues are written and read back in one pass: the read recovers every record as
    // kMetric.
    ASSERT_TRUE(testkit::succeeded(writeSettingsFile(file, metricValues(), "/home/ann")));
    EXPECT_EQ(describe(readSettingsFile(file)), kMetric);
}

TEST_F(SettingsFileTest, AFolderThatWouldBreakTheLinesIsNotWritten)
{
    struct Case {
        std::string lastDir;
        std::string home;
        std::string written;
    };
    // A line feed, a carriage return or a NUL in the folder would add or break a line, so the home
    // folder is written instead; when home has a line break too, the empty folder is written.
    const std::vector<Case> cases = {
        {"/t/two\nlines", "/home/ann", "\"/home/ann\""},
        {"/t/two\rlines", "/home/ann", "\"/home/ann\""},
        {std::string("/t/nul\0x", 8), "/home/ann", "\"/home/ann\""},
        {"/t/a\nb", "/home/x\ny", "\"\""},
    };
    for (const Case& c : cases) {
        SettingsValues v = metricValues();
        v.lastDir = c.lastDir;
        const std::string text = settingsFileText(v, c.home);
        // The folder must sit between cursor record 19 and the first truth value, the records it
        // is framed by.
        EXPECT_NE(text.find("\r\n19\r\n" + c.written + "\r\n#TRUE#"), std::string::npos) << text;
        // Seventeen line feeds: one per record, none from the folder.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 17);
    }
}

TEST_F(SettingsFileTest, AFailedWriteNamesTheFileAndLeavesTheOldOne)
{
    const std::string file = path("qrset.reg");
    writeBytes(file, "old");
    // Read-only mode makes the write fail without removing the file.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const Outcome<> written = writeSettingsFile(file, metricValues(), "/home/ann");
    // rfind at position 0 checks only that the message starts with the file's name; the system's
    // reason that follows is not pinned.
    EXPECT_EQ(written.message().rfind("Cannot save " + file + ": ", 0), 0u) << written.message();
    // The old contents survive, so the write goes through a separate file rather than truncating
    // in place.
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(listing(), "qrset.reg");
}

// Written at every exit without asking anyone, the file never becomes a way into another
// user's files: as root, a link to someone else's file would replace it.
TEST_F(SettingsFileTest, IsNeverWrittenThroughALinkOfOrToAnotherUser)
{
    // Changing a file's or link's owner to another user needs root.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give files and links to another user here";
    }
    constexpr uid_t kNobody = 65534;
    const std::string file = path("qrset.reg");
    struct Case {
        const char* name;
        std::string linkTo; // the link's target, relative to the folder
        bool linkIsNobodys; // the link itself belongs to another user
        bool targetIsNobodys;
        std::string reason; // "" when the file is written through the link
    };
    const std::vector<Case> cases = {
        {"a link of one's own to one's own file", "own.reg", false, false, ""},
        {"a link to a file yet to be made", "new.reg", false, false, ""},
        {"a link to another user's file", "other.reg", false, true,
         "it is a symbolic link to " + path("other.reg") +
             ", a file of another user; the link and the file were left as they are"},
        {"a link of another user to one's own file", "own.reg", true, false,
         "the symbolic link " + file +
             " belongs to another user; it and the file it leads to were left as they are"},
        {"a chain whose last link leads to another user's file", "hop.reg", false, true,
         "it is a symbolic link to " + path("other.reg") +
             ", a file of another user; the link and the file were left as they are"},
    };
    // Every case starts from fresh files: hop.reg links on to other.reg, making the third link in
    // a chain, and other.reg's owner is set per case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(file);
        std::filesystem::remove(path("new.reg"));
        writeBytes(path("own.reg"), "own");
        writeBytes(path("other.reg"), "other's");
        ASSERT_EQ(::chown(path("other.reg").c_str(), c.targetIsNobodys ? kNobody : 0, 0), 0);
        std::filesystem::remove(path("hop.reg"));
        std::filesystem::create_symlink("other.reg", path("hop.reg"));
        // The settings path itself is the link, pointing at the case's target relative to the
        // folder.
        std::filesystem::create_symlink(c.linkTo, file);
        if (c.linkIsNobodys) {
            ASSERT_EQ(::lchown(file.c_str(), kNobody, kNobody), 0);
        }
        const Outcome<> written = writeSettingsFile(file, metricValues(), "/home/ann");
        EXPECT_EQ(written.message(), c.reason.empty() ? "" : "Cannot save " + file + ": " + c.reason);
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link stays a link";
        // Whatever the result, the link is never replaced by a plain file and still points where
        // it did.
        EXPECT_EQ(std::filesystem::read_symlink(file), c.linkTo);
        if (c.reason.empty()) {
            // Written through the link: the target holds exactly what settingsFileText gives for
            // the same values.
            EXPECT_EQ(readBytes(path(c.linkTo)), settingsFileText(metricValues(), "/home/ann"));
        } else {
            EXPECT_EQ(readBytes(path("own.reg")), "own");
            EXPECT_EQ(readBytes(path("other.reg")), "other's");
        }
    }
    // A file that is no link is written as always, whoever it belongs to.
    std::filesystem::remove(file);
    // Ownership matters only for links: a plain file of another user is still written.
    writeBytes(file, "old");
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    EXPECT_TRUE(testkit::succeeded(writeSettingsFile(file, metricValues(), "/home/ann")));
}

TEST(SettingsFileFormat, WindowValuesHaveSevenSignificantDigitsAndNoExponent)
{
    if (quillrow::testkit::commaLocaleExpected()) {
        quillrow::testkit::expectCommaLocaleInForce();
    }
    // Seven significant digits, rounded: 484.363636 keeps 484.3636, 123456789 becomes 123456800
    // and 16777217 becomes 16777220; no exponent is used even for 1e-5, and negative zero prints
    // as "0".
    const std::vector<std::pair<double, std::string>> cases = {
        {2355, "2355"},
        {-120, "-120"},
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {484.363636, "484.3636"},
        {5265.5, "5265.5"},
        {1e-5, "0.00001"},
        {123456789, "123456800"},
        {16777217, "16777220"},
        {-2147483648.0, "-2147484000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(formatWindowValue(value), text) << value;
    }
}

TEST(SettingsLocation, TheProgramsFolderWhenItsUserMayWriteThereElseTheConfigFolder)
{
    constexpr uid_t kAnn = 1000;
    constexpr gid_t kStaff = 50;
    constexpr uid_t kBob = 1001;
    constexpr gid_t kUsers = 100;
    const std::string config = "/home/ann/.config/Quillrow";
    struct Case {
        const char* name;
        std::string folder;
        std::optional<FolderOwnership> ownership;
        uid_t uid;
        gid_t gid;
        std::string expected;
    };
    // Mode, owner and group as a stat of the folder would give them; S_IFDIR marks each as a
    // folder.
    const FolderOwnership annsFolder{S_IFDIR | 0755, kAnn, kStaff};
    // Mode 0575 denies its owner write while granting it to the group, so the owner's bits alone
    // decide for the owner.
    const FolderOwnership groupFolder{S_IFDIR | 0575, kAnn, kStaff};
    const FolderOwnership openFolder{S_IFDIR | 0757, kAnn, kStaff};
    const FolderOwnership readOnly{S_IFDIR | 0555, 0, 0};
    const std::string inProgram = "/opt/q/qrset.reg";
    const std::string inConfig = config + "/qrset.reg";
    // Root needs at least one write bit; folders at or under /usr always go to the config folder,
    // matched by path component so /usr2 does not count; an unknown ownership falls back to the
    // config folder, and a trailing separator gives no doubled one.
    const std::vector<Case> cases = {
        {"owner may write", "/opt/q", annsFolder, kAnn, kUsers, inProgram},
        {"another user may not", "/opt/q", annsFolder, kBob, kUsers, inConfig},
        {"another user of the group may not", "/opt/q", annsFolder, kBob, kStaff, inConfig},
        {"the owner's bits count for the owner", "/opt/q", groupFolder, kAnn, kStaff, inConfig},
        {"the group's bits for the group", "/opt/q", groupFolder, kBob, kStaff, inProgram},
        {"the others' bits for the others", "/opt/q", openFolder, kBob, kUsers, inProgram},
        {"root with a write bit", "/opt/q", annsFolder, 0, 0, inProgram},
        {"root without any", "/opt/q", readOnly, 0, 0, inConfig},
        {"installed under /usr", "/usr/bin", annsFolder, kAnn, kStaff, inConfig},
        {"/usr itself", "/usr", annsFolder, kAnn, kStaff, inConfig},
        {"a folder only named like it", "/usr2/q", annsFolder, kAnn, kStaff, "/usr2/q/qrset.reg"},
        {"a folder the system did not describe", "/opt/q", std::nullopt, kAnn, kStaff, inConfig},
        {"a folder ending in a separator", "/opt/q/", annsFolder, kAnn, kStaff, inProgram},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(settingsLocation(c.folder, c.ownership, c.uid, c.gid, config), c.expected) << c.name;
    }
}

// A calibration in the program's folder is read whether or not that folder can be
// written; what the program writes goes where it can, and is read first once it is newer.
TEST(SettingsFiles, ReadBesideTheProgramWhenAFileIsThereWrittenWhereItCanBe)
{
    constexpr uid_t kAnn = 1000;
    constexpr gid_t kStaff = 50;
    const std::string config = "/home/ann/.config/Quillrow";
    const FolderOwnership writable{S_IFDIR | 0755, kAnn, kStaff};
    const FolderOwnership readOnly{S_IFDIR | 0555, 0, 0};
    const std::string beside = "/opt/q/qrset.reg";
    const std::string inConfig = config + "/qrset.reg";
    struct Case {
        const char* name;
        std::string folder;
        FolderOwnership ownership;
        FileTime besideProgram;
        FileTime inConfigFolder;
        std::string read;
        std::string write;
    };
    // Where the program's folder can be written, both read and write use it whatever the config
    // folder holds. Otherwise writes go to the config folder, and that file is read only when it
    // is strictly newer than the one beside the program or that one is absent: 5 against 9 reads
    // the config file, 9 against 5 or 5 against 5 reads beside the program.
    const std::vector<Case> cases = {
        {"a build folder with a file", "/opt/q", writable, 5, std::nullopt, beside, beside},
        {"a build folder: a newer file elsewhere is not its own", "/opt/q", writable, 5, 9, beside, beside},
        {"a build folder without a file", "/opt/q", writable, std::nullopt, 9, beside, beside},
        {"a read-only folder with a file", "/opt/q", readOnly, 5, std::nullopt, beside, inConfig},
        {"the same, written at an earlier exit", "/opt/q", readOnly, 5, 9, inConfig, inConfig},
        {"the same, the one beside the program changed since", "/opt/q", readOnly, 9, 5, beside, inConfig},
        {"the same, both changed at one moment", "/opt/q", readOnly, 5, 5, beside, inConfig},
        {"a read-only folder without a file", "/opt/q", readOnly, std::nullopt, 5, inConfig, inConfig},
        {"nothing anywhere", "/opt/q", readOnly, std::nullopt, std::nullopt, inConfig, inConfig},
        {"installed, no file beside it", "/usr/lib/quillrow", writable, std::nullopt, 5, inConfig, inConfig},
        {"installed with a file beside it", "/usr/lib/quillrow", writable, 5, std::nullopt,
         "/usr/lib/quillrow/qrset.reg", inConfig},
        {"installed, written since", "/usr/lib/quillrow", writable, 5, 9, inConfig, inConfig},
    };
    for (const Case& c : cases) {
        const SettingsFiles files =
            settingsFiles(c.folder, c.ownership, kAnn, kStaff, config, c.besideProgram, c.inConfigFolder);
        EXPECT_EQ(files.read, c.read) << c.name;
        EXPECT_EQ(files.write, c.write) << c.name;
    }
}

TEST_F(SettingsFileTest, TheRunningProgramLooksItsFolderAndFilesUp)
{
    const std::string beside = path("qrset.reg");
    // The lookup below expects to write beside the program, so the temporary folder must be
    // writable for this user.
    const bool writable = ::getuid() == 0 || ::access(dir_.path().c_str(), W_OK) == 0;
    ASSERT_TRUE(writable);
    EXPECT_EQ(settingsFilesFor(dir_.path(), "/cfg").write, beside);
    EXPECT_EQ(settingsFilesFor(dir_.path(), "/cfg").read, beside);

    // A read-only folder: its file is read, the user's configuration written, and read
    // once it is the newer of the two.
    const std::string config = path("config");
    std::filesystem::create_directory(config);
    const std::string written = config + "/qrset.reg";
    writeBytes(beside, "1234\r\n");
    // The folder turns read-only: the file already beside the program is still read, while writes
    // move to the config folder.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
    SettingsFiles files = settingsFilesFor(dir_.path(), config);
    EXPECT_EQ(files.read, beside);
    EXPECT_EQ(files.write, written);
    writeBytes(written, "900\r\n");
    // Sets both access and change times, so which file is newer is decided only by the given
    // seconds.
    const auto setTime = [](const std::string& file, time_t seconds) {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
    };
    setTime(beside, 1000000);
    setTime(written, 2000000);
    // With the config file newer (2000000 against 1000000) it is the one read; once the other file
    // moves later (3000000) the read goes back beside the program.
    EXPECT_EQ(settingsFilesFor(dir_.path(), config).read, written);
    setTime(beside, 3000000);
    EXPECT_EQ(settingsFilesFor(dir_.path(), config).read, beside);
    // Restores write access so the temporary folder can be removed.
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);

    EXPECT_EQ(settingsFilesFor("/usr/bin", "/cfg").write, "/cfg/qrset.reg");
    // A folder that cannot be looked up gives the config folder for both reading and writing.
    EXPECT_EQ(settingsFilesFor(path("missing"), "/cfg").write, "/cfg/qrset.reg");
    EXPECT_EQ(settingsFilesFor(path("missing"), "/cfg").read, "/cfg/qrset.reg");
}

TEST_F(SettingsFileTest, FileDialogsFirstOpenBesideTheSettingsOrAtHome)
{
    // A link to the program's folder, as a program started through a link may see it.
    const std::string link = path("link");
    std::filesystem::create_directory(path("real"));
    std::filesystem::create_directory_symlink(path("real"), link);
    struct Case {
        const char* name;
        std::string settings;
        std::string programFolder;
        std::string expected;
    };
    // The program's folder is returned as given, trailing separator included, when the settings
    // sit in it or there are no settings; any other folder, even one sharing a prefix, gives home.
    const std::vector<Case> cases = {
        {"settings beside the program", "/opt/q/qrset.reg", "/opt/q", "/opt/q"},
        {"a folder ending in a separator", "/opt/q/qrset.reg", "/opt/q/", "/opt/q/"},
        {"no settings file", "", "/opt/q", "/opt/q"},
        {"installed: settings in the config folder", "/home/ann/.config/Quillrow/qrset.reg",
         "/usr/lib/quillrow", "/home/ann"},
        {"settings in a folder named like the program's", "/opt/q2/qrset.reg", "/opt/q", "/home/ann"},
        {"the program's folder seen through a link", path("real/qrset.reg"), link, link},
    };
    for (const Case& c : cases) {
        // In the link case the settings path names the real folder while the program folder is the
        // link, and the link is returned: folders are compared by what they lead to, but the
        // answer keeps the program's spelling.
        EXPECT_EQ(firstDialogFolder(c.settings, c.programFolder, "/home/ann"), c.expected) << c.name;
    }
}

} // namespace
