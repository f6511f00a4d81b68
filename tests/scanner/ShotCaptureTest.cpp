/*
 * Checks how a click's surface position becomes a shot: its offset from a reference point is
 * divided by the magic number times the scan factor, with Y counted upward from the reference. The
 * tests also check how shots are formatted for the readout and the log, and how they are stored in
 * ProgramState's shot arrays. captureAt fixes the call order these tests use: construct with a
 * magic number, then set the scan factor, then set the reference point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scanner/ShotCapture.h"

using namespace quillrow;

namespace {

// Defaults: reference (1000, 2000), magic number 900.
ShotCapture captureAt(int factor, double refX = 1000, double refY = 2000, double magic = 900)
{
    ShotCapture capture(magic);
    capture.setScanFactor(factor, magic);
    capture.setReference(refX, refY);
    return capture;
}

} // namespace

// With factor 1: x (1900 - 1000) / 900 = 1, and y (2000 - 1100) / 900 = 1, Y growing upward; (550,
// 2900) gives -450 / 900 = -0.5 and -900 / 900 = -1. Factor 2 doubles the divisor to 1800.
TEST(ShotCapture, ConvertsSurfaceUnitsByMagicNumberAndScanFactor)
{
    const struct {
        int factor;
        double x, y;
        const char* readout;
        const char* logLine;
    } cases[] = {
        {1, 1900, 1100, "(1.000, 1.000) in", "1.000,    1.000\r\n"},
        {2, 1900, 1100, "(0.500, 0.500) in", "0.500,    0.500\r\n"},
        {4, 1900, 1100, "(0.250, 0.250) in", "0.250,    0.250\r\n"},
        {1, 1000, 2000, "(0.000, 0.000) in", "0.000,    0.000\r\n"}, // the reference point itself
        // Left of and below the reference point.
        {1, 550, 2900, "(-0.500, -1.000) in", "-0.500,    -1.000\r\n"},
    };
    for (const auto& c : cases) {
        const ShotCapture capture = captureAt(c.factor);
        EXPECT_EQ(capture.scaledMagic(), 900.0 * c.factor);
        const ShotPoint shot = capture.convert(c.x, c.y);
        // The flag chooses the unit: true gives inches, false centimetres (see the cm check
        // below).
        EXPECT_EQ(captureReadout(shot, true), c.readout) << "factor " << c.factor;
        EXPECT_EQ(captureLogLine(shot), c.logLine) << "factor " << c.factor;
    }
    EXPECT_EQ(captureReadout({1, -1}, false), "(1.000, -1.000) cm");
}

TEST(ShotCapture, ScanFactorOtherThanOneTwoOrFourIsIgnored)
{
    ShotCapture capture(900);
    capture.setScanFactor(4, 900);
    // 3 is refused, so 4 stays and the scaled magic number is 900 × 4.
    capture.setScanFactor(3, 900);
    EXPECT_EQ(capture.scanFactor(), 4);
    EXPECT_EQ(capture.scaledMagic(), 3600);
    // A new magic number keeps the factor.
    capture.setMagicNumber(1);
    // 1 × the kept factor 4.
    EXPECT_EQ(capture.scaledMagic(), 4);
}

TEST(ShotCapture, StoresUnroundedKeptShotsInClickOrder)
{
    ProgramState g;
    g.gKeptCount = 7; // whatever it was, a stored shot sets it
    // Reference (0, 0) and magic number 1000: 1234.56 becomes 1.23456, stored unrounded; only the
    // log line rounds it to three places.
    const ShotCapture capture = captureAt(1, 0, 0, 1000);
    ShotPoint shot;
    ASSERT_EQ(capture.capture(1234.56, 0, g, shot), CaptureOutcome::Stored);
    ASSERT_EQ(capture.capture(0, 500, g, shot), CaptureOutcome::Stored);
    EXPECT_EQ(g.gShotCount, 2);
    EXPECT_EQ(g.gKeptCount, 2);
    EXPECT_DOUBLE_EQ(g.gShotX[0], 1.23456);
    EXPECT_EQ(captureLogLine({g.gShotX[0], g.gShotY[0]}), "1.235,    0.000\r\n");
    // (0 - 500) / 1000 = -0.5.
    EXPECT_DOUBLE_EQ(g.gShotY[1], -0.5); // without a reference point every Y is 0 or below
    EXPECT_EQ(g.gShotFlag[0], kKept);
    EXPECT_EQ(g.gShotFlag[1], kKept);
    EXPECT_DOUBLE_EQ(shot.y, -0.5);
}

TEST(ShotCapture, RefusesWhatItCannotStoreAndChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double magic;
        int16_t held;
        double x;
        CaptureOutcome outcome;
    } cases[] = {
        {"32 shots held", 900, 32, 1900, CaptureOutcome::GroupFull},
        {"31 shots held", 900, 31, 1900, CaptureOutcome::Stored},
        {"magic 0", 0, 0, 1900, CaptureOutcome::NoMagicNumber},
        {"negative magic", -900, 0, 1900, CaptureOutcome::NoMagicNumber},
        {"magic not a number", nan, 0, 1900, CaptureOutcome::NoMagicNumber},
        {"magic infinite", std::numeric_limits<double>::infinity(), 0, 1900, CaptureOutcome::NoMagicNumber},
        {"beyond the limit", 1e-3, 0, 1000 + 1e-3 * kMaxCoordinate * 1.01, CaptureOutcome::OutOfBounds},
        {"at the limit", 1e-3, 0, 1000 + 1e-3 * kMaxCoordinate, CaptureOutcome::Stored},
        {"position not a number", 900, 0, nan, CaptureOutcome::OutOfBounds},
        {"tiny magic, overflow", 1e-310, 0, 1e300, CaptureOutcome::OutOfBounds},
    };
    for (const auto& c : cases) {
        ProgramState g;
        g.gShotCount = c.held;
        g.gKeptCount = 3;
        const ShotCapture capture = captureAt(1, 1000, 2000, c.magic);
        ShotPoint shot;
        EXPECT_EQ(capture.capture(c.x, 2000, g, shot), c.outcome) << c.what;
        if (c.outcome != CaptureOutcome::Stored) {
            EXPECT_EQ(g.gShotCount, c.held) << c.what;
            EXPECT_EQ(g.gKeptCount, 3) << c.what;
            // A refusal leaves the next flag slot at its initial zero.
            EXPECT_EQ(g.gShotFlag[static_cast<size_t>(c.held)], '\0') << c.what;
        } else {
            EXPECT_EQ(g.gShotCount, c.held + 1) << c.what;
        }
    }
}

TEST(ShotCapture, LogHeaderAndScaleLabel)
{
    // The path line, then the units line, each ending in CRLF.
    EXPECT_EQ(captureLogHeader("/scans/t1.bmp", true), "/scans/t1.bmp\r\nmeasurements given in inches\r\n");
    EXPECT_EQ(captureLogHeader("t1.BMP", false), "t1.BMP\r\nmeasurements given in centimeters\r\n");
    EXPECT_EQ(scanScaleLabel(1), "Scale = 100%");
    EXPECT_EQ(scanScaleLabel(2), "Scale = 200%");
    EXPECT_EQ(scanScaleLabel(4), "Scale = 400%");
}
