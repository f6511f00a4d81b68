#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/MainCommands.h"
#include "core/ShotGroupState.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace quillrow::testkit {

// Holds a group without reading a file: shots at the given places, kept unless flags says
// otherwise; the file name is left as it is.
inline void holdShots(ProgramState& g, const std::vector<std::pair<double, double>>& shots,
                      const std::vector<char>& flags = {})
{
    g.gShotCount = static_cast<int16_t>(shots.size());
    g.gKeptCount = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
        g.gShotX[i] = shots[i].first;
        g.gShotY[i] = shots[i].second;
        g.gShotFlag[i] = i < flags.size() ? flags[i] : kKept;
        g.gKeptCount = static_cast<int16_t>(g.gKeptCount + (isKept(g.gShotFlag[i]) ? 1 : 0));
    }
}

// What a test of the main window's commands works with: a folder of its own, the program's
// state, a target canvas that records what is drawn, an interface that answers from a
// script, and the commands over them.
class CommandsTest : public ::testing::Test {
protected:
    void holdShots(const std::vector<std::pair<double, double>>& shots, const std::vector<char>& flags = {})
    {
        testkit::holdShots(g, shots, flags);
    }

    TempDir dir;
    ProgramState g;
    RecordingCanvas canvas;
    ScriptedUi ui;
    MainCommands commands{g, canvas, ui};
};

} // namespace quillrow::testkit
