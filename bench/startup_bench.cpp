// Start-up to the first painted main window, whole processes, quillrow against a bare Qt
// main window with a menu bar built the same way. Both quit after their first paint
// (QUILLROW_QUIT_AFTER_FIRST_PAINT=1), without writing any settings.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchFiles.h"

namespace quillrow::bench {
namespace {

void startRepeatedly(benchmark::State& state, const char* program)
{
    const std::vector<std::string> environment{"QUILLROW_QUIT_AFTER_FIRST_PAINT=1", "QT_QPA_PLATFORM=offscreen"};
    // Warm: the first start pays for loading the libraries from disk.
    runProgram(program, {}, environment, "/dev/null");
    for (auto _ : state) {
        if (runProgram(program, {}, environment, "/dev/null") != 0) {
            state.SkipWithError("the program did not start and end cleanly");
            break;
        }
    }
}

void BM_StartBareWindow(benchmark::State& state)
{
    startRepeatedly(state, QUILLROW_BARE_WINDOW_PROGRAM);
}
BENCHMARK(BM_StartBareWindow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseRealTime();

void BM_StartQuillrow(benchmark::State& state)
{
    startRepeatedly(state, QUILLROW_PROGRAM);
}
BENCHMARK(BM_StartQuillrow)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseRealTime();

} // namespace
} // namespace quillrow::bench
