/*
 * Turns a picture's pixel and display-unit extents into a bitmap's pixels-per-metre figure, and
 * derives the export file name from a base name.
 */
#include "view/BitmapExport.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "core/NumberFormat.h"
#include "core/UnitConstants.h"
#include "files/FileNames.h"

namespace quillrow {

int pixelsPerMetre(double pixels, double displayUnits)
{
    if (!(std::isfinite(pixels) && pixels > 0 && std::isfinite(displayUnits) && displayUnits > 0)) {
        return 0;
    }
    // Pixels per inch, then per metre: 96 pixels over 1440 display units is 96 per inch, about
    // 3780 per metre.
    const double perMetre = roundHalfEven(pixels / (displayUnits / kDisplayUnitsPerInch) / kMetresPerInch);
    if (!(perMetre >= 1 && perMetre <= std::numeric_limits<int>::max())) {
        return 0;
    }
    return static_cast<int>(perMetre);
}

std::string derivedBitmapName(const std::string& baseName)
{
    std::string name = baseName;
    // A scan extension is stripped first; ".qrw" is checked only when none is found.
    if (const std::size_t extension = scanExtensionLength(name)) {
        name.resize(name.size() - extension);
    } else if (std::string_view(name).ends_with(".qrw") || std::string_view(name).ends_with(".QRW")) {
        name.resize(name.size() - 4);
    }
    return name.append("_virtual.bmp");
}

} // namespace quillrow
