/*
 * Converts held shots between inches and centimetres by multiplying or dividing each coordinate by
 * 2.54. It then sets the stored magic number, the life-size display scale and the unit flag for
 * the new unit.
 */
#include "core/UnitSwitch.h"

namespace quillrow {

namespace {

void scaleShots(ProgramState& g, double factor, bool multiply)
{
    // Only indices below gShotCount change; unused slots keep their values.
    for (int i = 0; i < g.gShotCount; ++i) {
        const auto at = static_cast<size_t>(i);
        g.gShotX[at] = multiply ? g.gShotX[at] * factor : g.gShotX[at] / factor;
        g.gShotY[at] = multiply ? g.gShotY[at] * factor : g.gShotY[at] / factor;
    }
}

} // namespace

void switchToCentimetres(ProgramState& g)
{
    scaleShots(g, kCentimetresPerInch, true);
    g.gMagicNumber = g.gMagicPerCm;
    g.gTwipsPerUnit = kLifeSizePerCentimetre;
    g.gEnglishUnits = false;
}

void switchToInches(ProgramState& g)
{
    scaleShots(g, kCentimetresPerInch, false);
    g.gMagicNumber = g.gMagicPerInch;
    g.gTwipsPerUnit = kLifeSizePerInch;
    g.gEnglishUnits = true;
}

} // namespace quillrow
