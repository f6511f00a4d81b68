/*
 * Counts held shots flagged kept, stopping at gShotCount or 32, whichever comes first.
 */
#include "core/ShotGroupState.h"

namespace quillrow {

int16_t countKept(const ProgramState& g)
{
    int16_t kept = 0;
    for (int i = 0; i < g.gShotCount && i < kMaxShots; ++i) {
        if (isKept(g.gShotFlag[static_cast<size_t>(i)])) {
            ++kept;
        }
    }
    return kept;
}

} // namespace quillrow
