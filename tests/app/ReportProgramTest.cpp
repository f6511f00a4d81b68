// quillrow-report as a user runs it: exit status, standard output and standard error of
// the real program on inputs that real files and systems produce.

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using quillrow::testkit::TempDir;
namespace fs = std::filesystem;

using Outcome = quillrow::testkit::ChildOutcome;

class ReportProgram : public ::testing::Test {
protected:
    // Runs quillrow-report with args in the test's folder, stopping it after a few seconds
    // so that a hang fails the test instead of the whole run. inChild runs in the child
    // before the program starts (a limit, another user).
    Outcome run(const std::vector<std::string>& args, void (*inChild)() = nullptr)
    {
        quillrow::testkit::ChildSetup setup;
        setup.argv.push_back(QUILLROW_REPORT);
        setup.argv.insert(setup.argv.end(), args.begin(), args.end());
        setup.folder = dir.path();
        if (inChild != nullptr) {
            setup.inChild = inChild;
        }
        return quillrow::testkit::runChild(setup, std::chrono::seconds(20));
    }

    TempDir dir;
};

const char* const kUsage = "Usage: quillrow-report";

} // namespace

uint32_t littleEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    }
    return value;
}

TEST_F(ReportProgram, PrintsTheReportAndSavesThePicture)
{
    const Outcome outcome = run({QUILLROW_TEST_DATA "/three.qrw", "--bmp", "Target.BMP"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("Group Size: 1.414 in.\r\nAverage Radius: 0.654 in.\r\n"
                               "Radius Standard Deviation: 0.158 in.\r\nGroup Center: (0.333, 0.333)\r\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.err, "");
    // The surface as the window shows it at 96 dots per inch: 357 pixels square.
    const std::string picture = TempDir::read(dir.file("Target.BMP"));
    ASSERT_GE(picture.size(), 54u);
    EXPECT_EQ(picture.substr(0, 2), "BM");
    EXPECT_EQ(littleEndian32(picture, 18), 357u);
    EXPECT_EQ(littleEndian32(picture, 22), 357u);
    // Stated at the resolution it is drawn at: 357 pixels for the surface's 5364 display
    // units are 95.84 per inch, 3773 per metre.
    EXPECT_EQ(littleEndian32(picture, 38), 3773u);
    EXPECT_EQ(littleEndian32(picture, 42), 3773u);
}

TEST_F(ReportProgram, HelpAndVersionThatCannotBeWrittenFail)
{
    const auto toFullDisk = [] {
        const int full = open("/dev/full", O_WRONLY);
        if (full >= 0) {
            dup2(full, 1);
        }
    };
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "/dev/full is missing: a full disk cannot be stood in for";
    }
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Outcome outcome = run({option}, toFullDisk);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "quillrow-report: cannot write the output: standard output refused it\n");
        EXPECT_EQ(run({option}).status, 0);
    }
}

TEST_F(ReportProgram, UsageErrorsExitWithTwoBeforeTouchingAnything)
{
    const std::string a = dir.write("a.qrw", "A\r\n1.5, 3.4\r\n");
    const std::string b = dir.write("b.qrw", "B\r\n0, 0\r\n");
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"no file", {"--cm"}, "no group file given"},
        {"an empty file name", {""}, "an empty file name"},
        {"an unknown option", {"--colour", "a.qrw"}, "unknown option --colour"},
        {"--bmp *.qrw as the shell expands it", {"--bmp", "a.qrw", "b.qrw"}, "the name must end in \".bmp\""},
        {"control characters in a usage error",
         {"--bmp", "x\ny\x1b[2J", "a.qrw"},
         "--bmp x\\x0Ay\\x1B[2J: the name"},
        {"--pdf *.qrw as the shell expands it", {"--pdf", "a.qrw", "b.qrw"}, "the name must end in \".pdf\""},
        {"--paper without --pdf", {"--paper", "a4", "a.qrw"}, "--paper is the paper of --pdf"},
        {"an unknown paper",
         {"--pdf", "t.pdf", "--paper", "legal", "a.qrw"},
         "the paper must be letter or a4"},
    };
    const std::string before = TempDir::read(a);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(kUsage), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(TempDir::read(a), before);
    EXPECT_EQ(dir.listing(), "a.qrw b.qrw");
}

// The pixels of a PPM picture (P6, 8 bits) as pdftoppm writes it.
struct Raster {
    int width = 0;
    int height = 0;
    std::string rgb;

    static Raster read(const std::string& file)
    {
        Raster raster;
        const std::string bytes = TempDir::read(file);
        std::istringstream header(bytes);
        std::string magic;
        int maximum = 0;
        header >> magic >> raster.width >> raster.height >> maximum;
        if (magic != "P6" || maximum != 255 || raster.width <= 0 || raster.height <= 0) {
            return {};
        }
        const auto start = static_cast<size_t>(header.tellg()) + 1;
        raster.rgb = bytes.substr(start);
        if (raster.rgb.size() != static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height) * 3) {
            return {};
        }
        return raster;
    }
    int channel(int x, int y, int c) const
    {
        return static_cast<unsigned char>(
            rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3 +
                static_cast<size_t>(c)]);
    }
    // How red a pixel is (0 white or black, 255 pure red), and how dark (0 white or red).
    int redness(int x, int y) const { return std::max(0, channel(x, y, 0) - channel(x, y, 1)); }
    int darkness(int x, int y) const
    {
        return 255 - std::max({channel(x, y, 0), channel(x, y, 1), channel(x, y, 2)});
    }
};

// Centres of the runs of columns in row y where weight(x) > 0, each weighted by its pixels.
template <typename Weight> std::vector<double> runCentres(int from, int to, Weight weight)
{
    std::vector<double> centres;
    double sum = 0;
    double moment = 0;
    for (int x = from; x <= to; ++x) {
        const int w = x < to ? weight(x) : 0;
        if (w > 0) {
            sum += w;
            moment += static_cast<double>(w) * x;
        } else if (sum > 0) {
            centres.push_back(moment / sum);
            sum = 0;
            moment = 0;
        }
    }
    return centres;
}

bool havePdftoppm()
{
    return std::system("command -v pdftoppm >/dev/null 2>&1") == 0;
}

TEST_F(ReportProgram, PrintsTheTargetPageToPdfAtScale)
{
    if (!havePdftoppm()) {
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed: the printed page cannot be looked at";
    }
    // Four shots a unit and a half from the origin on both axes: their centres lie half way
    // between grid lines, and the group centre is the origin.
    dir.write("g.qrw", "Four\r\n1.5, 1.5\r\n-1.5, 1.5\r\n1.5, -1.5\r\n-1.5, -1.5\r\n");
    const struct {
        const char* scale;
        const char* paper;
        double pageWidth; // pixels at 300 dots per inch
        double pageHeight;
        double spacing; // pixels between grid lines
    } cases[] = {
        {"1", "letter", 2550, 3300, 300},
        {"2", "a4", 595 / 72.0 * 300, 842 / 72.0 * 300, 600}, // A4 is 595 x 842 points in PDF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const Outcome outcome = run(
            {"--caliber", ".308", "--scale", c.scale, "--pdf", "Target.PDF", "--paper", c.paper, "g.qrw"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_NE(outcome.out.find("Number of Shots: 4"), std::string::npos);
        const std::string command =
            "pdftoppm -r 300 -singlefile '" + dir.file("Target.PDF") + "' '" + dir.file("page") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Raster page = Raster::read(dir.file("page.ppm"));
        // A4 is no whole number of pixels: pdftoppm rounds the page up.
        ASSERT_NEAR(page.width, c.pageWidth, 1);
        ASSERT_NEAR(page.height, c.pageHeight, 1);

        // A row near the bottom that no horizontal grid line crosses: only vertical lines.
        int row = page.height - 20;
        const auto redInRow = [&page](int y) {
            int count = 0;
            for (int x = 0; x < page.width; ++x) {
                count += page.redness(x, y) > 0 ? 1 : 0;
            }
            return count;
        };
        while (redInRow(row) > page.width / 10) {
            --row;
        }
        const std::vector<double> lines =
            runCentres(0, page.width, [&page, row](int x) { return page.redness(x, row); });
        ASSERT_GE(lines.size(), 3u);
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_NEAR(lines[i] - lines[i - 1], c.spacing, 0.5) << "between lines " << i - 1 << " and " << i;
        }
        // The origin, in the middle of the page, lies on a line.
        EXPECT_NEAR(std::remainder(lines[0] - page.width / 2.0, c.spacing), 0, 1.0);

        // The shot up and to the right: a circle of 0.154 inch (46.2 pixels at life size).
        const double scale = c.spacing / 300;
        const int cx = static_cast<int>(std::lround(page.width / 2.0 + 1.5 * c.spacing));
        const int cy = static_cast<int>(std::lround(page.height / 2.0 - 1.5 * c.spacing));
        const double radius = 46.2 * scale;
        const int reach = static_cast<int>(radius * 1.5);
        const std::vector<double> across =
            runCentres(cx - reach, cx + reach, [&page, cy](int x) { return page.darkness(x, cy); });
        const std::vector<double> down =
            runCentres(cy - reach, cy + reach, [&page, cx](int y) { return page.darkness(cx, y); });
        ASSERT_EQ(across.size(), 2u);
        ASSERT_EQ(down.size(), 2u);
        EXPECT_NEAR((across[1] - across[0]) / 2, radius, 1.0);
        EXPECT_NEAR((down[1] - down[0]) / 2, radius, 1.0);
        EXPECT_NEAR((across[1] + across[0]) / 2, cx, 1.0);
    }
}

TEST_F(ReportProgram, APdfThatCannotBeWrittenLeavesWhatWasThere)
{
    dir.write("g.qrw", "G\r\n0, 0\r\n1, 1\r\n");
    const std::string readOnly = dir.write("ro.pdf", "old page");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    fs::create_directory(dir.file("folder.pdf"));

    const Outcome outcome = run({"g.qrw", "--pdf", "ro.pdf"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "quillrow-report: Cannot save ro.pdf: Permission denied\n");
    EXPECT_NE(outcome.out.find("Number of Shots: 2"), std::string::npos);
    EXPECT_EQ(TempDir::read(readOnly), "old page");

    const Outcome folder = run({"g.qrw", "--pdf", "folder.pdf"});
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("--pdf folder.pdf: a folder"), std::string::npos) << folder.err;
    EXPECT_EQ(dir.listing(), "folder.pdf g.qrw ro.pdf");
}

TEST_F(ReportProgram, APictureOverAnInputIsRefusedHoweverItIsSpelt)
{
    const std::string scan = dir.write("scan.bmp", "BM not really");
    fs::create_directory(dir.file("sub"));
    const Outcome same = run({"scan.bmp", "--bmp", "sub/../scan.bmp"});
    EXPECT_EQ(same.status, 2);
    EXPECT_NE(same.err.find("is the input file scan.bmp"), std::string::npos) << same.err;
    EXPECT_EQ(TempDir::read(scan), "BM not really");
}

TEST_F(ReportProgram, InputsThatAreNoGroupFilesFailAtOnceWithAMessage)
{
    ASSERT_EQ(mkfifo(dir.file("fifo.qrw").c_str(), 0644), 0);
    dir.write("endless.qrw", std::string(300000, '\0'));
    fs::create_directory(dir.file("folder.qrw"));
    const struct {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"a FIFO", "fifo.qrw", ": not a regular file\n"},
        {"an endless device", "/dev/zero", "Cannot open /dev/zero: not a regular file\n"},
        {"a file without line ends", "endless.qrw", ": line 1 is longer than 65536 characters.\n"},
        {"a folder", "folder.qrw", ": Is a directory\n"},
        {"a missing file", "missing.qrw", ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = run({c.file});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(ReportProgram, APictureThatCannotBeSavedLeavesWhatWasThere)
{
    dir.write("g.qrw", "G\r\n0, 0\r\n1, 1\r\n");
    const std::string readOnly = dir.write("ro.bmp", "old picture");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    fs::create_directory(dir.file("pic.bmp"));
    ASSERT_EQ(mkfifo(dir.file("pipe.bmp").c_str(), 0644), 0);

    // Read-only whoever runs the program: the analysis is done, the save refused.
    const Outcome outcome = run({"g.qrw", "--bmp", "ro.bmp"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("Cannot save ro.bmp: Permission denied\n"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("Number of Shots: 2"), std::string::npos);

    // A name that can never take a picture is refused before anything is read.
    const struct {
        std::string picture;
        std::string message;
    } early[] = {
        {"pic.bmp", "--bmp pic.bmp: a folder"},
        {"pipe.bmp", "--bmp pipe.bmp: not a regular file"},
    };
    for (const auto& c : early) {
        SCOPED_TRACE(c.picture);
        const Outcome refused = run({"g.qrw", "--bmp", c.picture});
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(TempDir::read(readOnly), "old picture");
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe.bmp")));
    EXPECT_EQ(dir.listing(), "g.qrw pic.bmp pipe.bmp ro.bmp");
}

TEST_F(ReportProgram, MessagesStayOnOneLineAndNameTheirFile)
{
    dir.write("<u>a\nb.qrw", "Header only\r\n");
    const Outcome outcome = run({"<u>a\nb.qrw"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "quillrow-report: <u>a\\x0Ab.qrw: No shot file opened!\n");
}

namespace {

struct Pixel {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool isRed() const { return red == 255 && green == 0 && blue == 0; }
    bool isDark() const { return red == 0 && green == 0; } // black or blue
};

// A 24-bit Windows bitmap as written to disk: rows bottom-up unless the height is
// negative, each row padded to four bytes, blue-green-red. Empty when it is no such file.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels; // top row first

    static Bitmap read(const std::string& bytes)
    {
        Bitmap bitmap;
        if (bytes.size() < 54 || bytes.substr(0, 2) != "BM" || littleEndian32(bytes, 28) % 65536 != 24 ||
            littleEndian32(bytes, 30) != 0) {
            return bitmap;
        }
        const size_t offset = littleEndian32(bytes, 10);
        const auto width = static_cast<int32_t>(littleEndian32(bytes, 18));
        const auto rawHeight = static_cast<int32_t>(littleEndian32(bytes, 22));
        const bool bottomUp = rawHeight > 0;
        const int height = bottomUp ? rawHeight : -rawHeight;
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        if (width <= 0 || height <= 0 || bytes.size() < offset + stride * static_cast<size_t>(height)) {
            return bitmap;
        }
        bitmap.width = width;
        bitmap.height = height;
        for (int y = 0; y < height; ++y) {
            const size_t row = offset + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
            for (int x = 0; x < width; ++x) {
                const size_t at = row + static_cast<size_t>(x) * 3;
                bitmap.pixels.push_back({static_cast<unsigned char>(bytes[at + 2]),
                                         static_cast<unsigned char>(bytes[at + 1]),
                                         static_cast<unsigned char>(bytes[at])});
            }
        }
        return bitmap;
    }

    const Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The middles of the runs of neighbouring columns that are red from top to bottom but
// for a few pixels drawn over them: the vertical grid lines.
std::vector<double> redColumns(const Bitmap& bitmap)
{
    std::vector<double> middles;
    int runStart = -1;
    for (int x = 0; x <= bitmap.width; ++x) {
        int red = 0;
        for (int y = 0; x < bitmap.width && y < bitmap.height; ++y) {
            red += bitmap.at(x, y).isRed() ? 1 : 0;
        }
        const bool line = red * 10 >= bitmap.height * 9;
        if (line && runStart < 0) {
            runStart = x;
        } else if (!line && runStart >= 0) {
            middles.push_back((runStart + x - 1) / 2.0);
            runStart = -1;
        }
    }
    return middles;
}

} // namespace

TEST_F(ReportProgram, DrawsAtTheScaleAndCaliberGiven)
{
    // Two shots, three quarters of an inch apart on each axis. At two to one the grid's
    // origin lies half an inch (1440 display units) left of and below the middle of the
    // 5364-unit surface, and the second shot, 0.75 inch up and right of the origin, lies on
    // white paper away from the grid lines and the origin's disc.
    dir.write("two.qrw", "Two\r\n0.25, 0.25\r\n0.75, 0.75\r\n");
    const Outcome outcome = run({"--caliber", ".308", "two.qrw", "--scale", "2", "--bmp", "out.bmp"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find("Number of Shots: 2\r\n"), std::string::npos) << outcome.out;

    const Bitmap bitmap = Bitmap::read(TempDir::read(dir.file("out.bmp")));
    ASSERT_EQ(bitmap.width, 357);
    ASSERT_EQ(bitmap.height, 357);
    const double pixelsPerUnit = 357.0 / 5364;

    // Grid lines one inch apart: 2880 display units, about 192 pixels.
    const std::vector<double> lines = redColumns(bitmap);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[1] - lines[0], 2880 * pixelsPerUnit, 1.0);
    EXPECT_NEAR(lines[0], (5364.0 / 2 - 1440) * pixelsPerUnit, 1.5);

    // The .308 at two to one: 444 display units, about 29.5 pixels. Its circle's black
    // (or, for a flier, blue) pixels span twice that around the shot.
    const double cx = (5364.0 / 2 + 720) * pixelsPerUnit;
    const double cy = (5364.0 / 2 - 720) * pixelsPerUnit;
    int left = bitmap.width;
    int right = -1;
    int top = bitmap.height;
    int bottom = -1;
    for (int y = static_cast<int>(cy) - 45; y <= static_cast<int>(cy) + 45; ++y) {
        for (int x = static_cast<int>(cx) - 45; x <= static_cast<int>(cx) + 45; ++x) {
            const Pixel& p = bitmap.at(x, y);
            if (p.isDark()) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    const double radius = 444 * pixelsPerUnit;
    EXPECT_NEAR((right - left) / 2.0, radius, 1.0);
    EXPECT_NEAR((bottom - top) / 2.0, radius, 1.0);
    EXPECT_NEAR((left + right) / 2.0, cx, 1.0);
    EXPECT_NEAR((top + bottom) / 2.0, cy, 1.0);
}

TEST_F(ReportProgram, ACaliberThatCannotBeDrawnIsAUsageError)
{
    dir.write("g.qrw", "G\r\n0, 0\r\n1, 1\r\n");
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--caliber", "5.56mm", "g.qrw"}, "--caliber 5.56mm: not a caliber"},
        {{"--caliber", "0", "g.qrw"}, "--caliber 0: "},
        {{"g.qrw", "--caliber", "600", "--scale", "4", "--bmp", "out.bmp"}, "--caliber 600: too large"},
        {{"--scale", "3", "g.qrw"}, "--scale 3: the scale must be 1/4, 1/2, 1, 2 or 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err.rfind(std::string("quillrow-report: ") + c.says, 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(kUsage), std::string::npos);
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(dir.listing(), "g.qrw");
}

namespace {

// Child setups for runReport.
// As "nobody" when the tests run as root, who passes every permission check.
void asUnprivilegedUser()
{
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
        _exit(125);
    }
}

// Writes fail beyond 16 bytes, part way, as on a full disk.
void smallFileSizeLimit()
{
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{16, 16};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        _exit(125);
    }
}

} // namespace

// The picture and the PDF page against a folder that the user may not write to and a
// write that stops half way: the message names the file and the reason, the old file and
// the folder stay as they were, and the same command works once the fault is gone. (A
// folder in the name's place is refused before anything is read, tested above.)
TEST_F(ReportProgram, PicturesAndPagesThatCannotBeWrittenLeaveTheFolderAsItWas)
{
    dir.write("g.qrw", "G\r\n0, 0\r\n1, 1\r\n");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0); // open to the unprivileged user
    fs::create_directory(dir.file("out"));
    const struct {
        const char* name;
        void (*fault)();
        const char* reason;
        mode_t folderMode;
    } faults[] = {
        {"a folder without write permission", asUnprivilegedUser, "Permission denied", 0555},
        {"a write that stops half way", smallFileSizeLimit, "File too large", 0755},
    };
    const struct {
        const char* option;
        const char* file;
        const char* starts;
    } writes[] = {{"--bmp", "out/old.bmp", "BM"}, {"--pdf", "out/old.pdf", "%PDF"}};
    for (const auto& fault : faults) {
        for (const auto& write : writes) {
            SCOPED_TRACE(std::string(fault.name) + ", " + write.option);
            const std::string file = dir.write(write.file, "old bytes");
            ASSERT_EQ(chmod(file.c_str(), 0644), 0);
            ASSERT_EQ(chmod(dir.file("out").c_str(), fault.folderMode), 0);
            const Outcome failed = run({"g.qrw", write.option, write.file}, fault.fault);
            EXPECT_EQ(failed.status, 1);
            EXPECT_EQ(failed.err,
                      std::string("quillrow-report: Cannot save ") + write.file + ": " + fault.reason + "\n");
            EXPECT_NE(failed.out.find("Number of Shots: 2"), std::string::npos);
            EXPECT_EQ(TempDir::read(file), "old bytes");
            EXPECT_EQ(TempDir::listingOf(dir.file("out")), fs::path(write.file).filename().string());

            ASSERT_EQ(chmod(dir.file("out").c_str(), 0755), 0);
            const Outcome lifted = run({"g.qrw", write.option, write.file});
            EXPECT_EQ(lifted.status, 0) << lifted.err;
            EXPECT_EQ(TempDir::read(file).rfind(write.starts, 0), 0u);
            fs::remove(file);
        }
    }
}

namespace {

int gTerminal = -1; // the terminal that the next program started gets as standard error

} // namespace

// A person at a terminal sees how far many files have got; a script reading standard
// error sees nothing new, and the reports are the same either way.
TEST_F(ReportProgram, ShowsProgressOnATerminalOnlyAndClearsItAtTheEnd)
{
    dir.write("g.qrw", "G\r\n1, 1\r\n2, 2\r\n");
    const std::vector<std::string> files(60, "g.qrw");

    const Outcome piped = run(files);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_NE(piped.out.find("Number of Shots: 2"), std::string::npos);

    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    gTerminal = slave;
    const Outcome shown = run(files, [] { dup2(gTerminal, 2); });
    close(slave);
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::string terminal;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(master, buffer, sizeof buffer)) > 0) {
        terminal.append(buffer, static_cast<size_t>(got));
    }
    close(master);

    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, piped.out);
    EXPECT_TRUE(std::regex_match(terminal, std::regex("\r0/60 files(\r[0-9]+/60 files)*\r {10,11}\r")))
        << terminal;
}
