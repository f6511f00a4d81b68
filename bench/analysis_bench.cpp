// Go's analysis of a full group, drawing included, on a full-HD target surface, against
// its floor: the two clears of that surface that Go makes, each a fill of the whole image.

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

#include "app/HeadlessUi.h"
#include "app/MainCommands.h"
#include "view/qt/ImageCanvas.h"

#include <QImage>

namespace {

void loadGroup(quillrow::ProgramState& g)
{
    g.gShotCount = 32;
    for (int i = 0; i < 32; ++i) {
        const auto at = static_cast<size_t>(i);
        const double angle = i * 0.7;
        const double radius = i == 31 ? 4.0 : 0.3 + 0.02 * i; // one clear flier
        g.gShotX[at] = 1.5 + radius * std::cos(angle);
        g.gShotY[at] = -0.5 + radius * std::sin(angle);
        g.gShotFlag[at] = quillrow::kKept;
    }
    g.gKeptCount = 32;
}

void BM_GoAnalysisFullHd(benchmark::State& state)
{
    // 1920 x 1080 pixels at 96 dots per inch, four-to-one scale with a .22 circle.
    quillrow::ImageCanvas target(28800, 16200, QSize(1920, 1080));
    std::ostringstream messages;
    quillrow::HeadlessUi ui(messages, "bench");
    quillrow::ProgramState g;
    g.gTwipsPerUnit = 5760;
    g.gCaliberRadius = 632;
    quillrow::MainCommands commands(g, target, ui);
    for (auto _ : state) {
        // What Go does after reading the file; opening it clears the surface.
        loadGroup(g);
        commands.clearScreen();
        commands.window().mNoShots = false;
        commands.displayTarget();
        commands.calculateGroup();
        commands.identifyFliers();
        commands.displayTarget();
        commands.clearScreen();
        commands.displayTarget();
        commands.calculateGroup();
        // The picture as the screen would show it: everything drawn is written by now.
        benchmark::DoNotOptimize(target.image().constBits());
        benchmark::DoNotOptimize(g.gMessage.data());
    }
}
BENCHMARK(BM_GoAnalysisFullHd)->Unit(benchmark::kMillisecond)->Repetitions(7);

void BM_ClearFullHdTwice(benchmark::State& state)
{
    QImage surface(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        surface.fill(Qt::white);
        benchmark::DoNotOptimize(surface.constBits());
        surface.fill(Qt::white);
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(BM_ClearFullHdTwice)->Unit(benchmark::kMillisecond)->Repetitions(7);

} // namespace
