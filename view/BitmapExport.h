#pragma once

#include <functional>
#include <string>

#include "core/Outcome.h"

namespace quillrow {

// Saves the retained picture of the target surface as a Windows bitmap under path
// (whatever its extension), replacing the file only once the new one is complete.
// Fails with a message naming the file and the reason.
using BitmapSaver = std::function<Outcome<>(const std::string& path)>;

// The resolution at which a picture is drawn when `pixels` span `displayUnits` (1/1440
// inch each), in pixels per metre as a bitmap states it, rounded to the nearest (halves to
// even); 0 when either is not a finite number above 0 or the result is out of range.
int pixelsPerMetre(double pixels, double displayUnits);

// The name under which a target picture is exported for a base name: its extension
// dropped when it is ".qrw" or ".QRW" or a scan's (isScanName: "a.jpeg", "a.TIF"), then
// "_virtual.bmp" appended. "a.qrw", "a.bmp" and "a.jpeg" give "a_virtual.bmp", "a.txt"
// and "a.Bmp" keep theirs: "a.txt_virtual.bmp".
std::string derivedBitmapName(const std::string& baseName);

} // namespace quillrow
