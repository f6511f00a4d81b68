#pragma once

#include <string>

#include "core/ShotGroupState.h"

namespace quillrow {

// What a left click on the scanned image came to.
enum class CaptureOutcome {
    Stored,        // the shot is held at index gShotCount - 1
    GroupFull,     // kMaxShots shots are held already
    OutOfBounds,   // a coordinate would lie beyond kMaxCoordinate, or is not a number
    NoMagicNumber, // the scaled magic number is not above 0: nothing can be measured
};

// The Shot Scanner's capture of shots, without any window: the reference point, the scan
// factor and the magic number scaled by it, and the conversion of image surface units
// (x right, y down from the image's top-left corner) into target coordinates.
class ShotCapture {
public:
    explicit ShotCapture(double magicNumber = 900) : scaledMagic_(magicNumber) {}

    void setReference(double x, double y)
    {
        refX_ = x;
        refY_ = y;
    }
    double referenceX() const { return refX_; }
    double referenceY() const { return refY_; }

    // The factor of the scan scale (1, 2 or 4 for 100%, 200%, 400%; anything else is
    // ignored) and the magic number it multiplies.
    void setScanFactor(int factor, double magicNumber);
    // The magic number in force now, at the scan factor already chosen.
    void setMagicNumber(double magicNumber) { scaledMagic_ = magicNumber * scanFactor_; }
    int scanFactor() const { return scanFactor_; }
    double scaledMagic() const { return scaledMagic_; }

    // X = (x - refX) / scaledMagic, Y = (refY - y) / scaledMagic, unrounded.
    ShotPoint convert(double x, double y) const;

    // A left click at (x, y): the converted shot is stored in g as kept, at index
    // gShotCount, and gKeptCount becomes gShotCount; a refused click changes nothing.
    // point receives the converted shot when it was stored.
    CaptureOutcome capture(double x, double y, ProgramState& g, ShotPoint& point) const;

private:
    double refX_ = 0;
    double refY_ = 0;
    int scanFactor_ = 1;
    double scaledMagic_;
};

// "(X, Y) in" or "(X, Y) cm", each coordinate in "#0.000".
std::string captureReadout(const ShotPoint& shot, bool inches);
// One line of the capture log: X + "," + four blanks + Y + CR LF.
std::string captureLogLine(const ShotPoint& shot);
// The log's two header lines: the image's path and the unit, each ended by CR LF.
std::string captureLogHeader(const std::string& fileName, bool inches);
// "Scale = 100%", "Scale = 200%" or "Scale = 400%".
std::string scanScaleLabel(int scanFactor);

} // namespace quillrow
