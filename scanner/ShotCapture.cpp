/*
 * Measures shots clicked on a scan against a reference point and a magic number scaled by the scan
 * factor, and appends each shot as kept to the shared program state. It also formats the readout,
 * log lines and scale label. setMagicNumber multiplies by the factor already in force, so a change
 * of factor goes through setScanFactor with the magic number.
 */
#include "scanner/ShotCapture.h"

#include <cmath>

#include "core/MagicNumber.h"
#include "core/NumberFormat.h"

namespace quillrow {

void ShotCapture::setScanFactor(int factor, double magicNumber)
{
    // An invalid factor leaves both the factor and the scaled magic number as they were.
    if (!isScanFactor(factor)) {
        return;
    }
    scanFactor_ = factor;
    setMagicNumber(magicNumber);
}

ShotPoint ShotCapture::convert(double x, double y) const
{
    // Y is flipped because surface y grows downward. With reference (100, 200), scaled 900 and a
    // click at (1000, 2000), the result is (1, -2).
    return {(x - refX_) / scaledMagic_, (refY_ - y) / scaledMagic_};
}

CaptureOutcome ShotCapture::capture(double x, double y, ProgramState& g, ShotPoint& point) const
{
    // A magic number so large that the scan factor makes it infinite would measure every
    // shot as (0, 0).
    if (!(scaledMagic_ > 0) || !std::isfinite(scaledMagic_)) {
        return CaptureOutcome::NoMagicNumber;
    }
    if (g.gShotCount >= kMaxShots) {
        return CaptureOutcome::GroupFull;
    }
    const ShotPoint shot = convert(x, y);
    // The test is written as not-within-bounds, so NaN coordinates are refused as well.
    if (!(std::fabs(shot.x) <= kMaxCoordinate && std::fabs(shot.y) <= kMaxCoordinate)) {
        return CaptureOutcome::OutOfBounds;
    }
    // A negative count is treated as zero, so the shot is stored at index 0.
    const int16_t count = g.gShotCount < 0 ? int16_t{0} : g.gShotCount;
    const auto at = static_cast<size_t>(count);
    g.gShotX[at] = shot.x;
    g.gShotY[at] = shot.y;
    g.gShotFlag[at] = kKept;
    g.gShotCount = static_cast<int16_t>(count + 1);
    g.gKeptCount = g.gShotCount;
    point = shot;
    return CaptureOutcome::Stored;
}

std::string captureReadout(const ShotPoint& shot, bool inches)
{
    std::string text = "(";
    text.append(formatFixed3(shot.x)).append(", ").append(formatFixed3(shot.y)).append(")");
    return text.append(inches ? " in" : " cm");
}

std::string captureLogLine(const ShotPoint& shot)
{
    return formatFixed3(shot.x) + ",    " + formatFixed3(shot.y) + "\r\n";
}

std::string captureLogHeader(const std::string& fileName, bool inches)
{
    return fileName + "\r\n" +
           (inches ? "measurements given in inches" : "measurements given in centimeters") + "\r\n";
}

std::string scanScaleLabel(int scanFactor)
{
    return std::string("Scale = ").append(std::to_string(scanFactor * 100)).append("%");
}

} // namespace quillrow
