// quillrow-report on 1,000 group files of 32 shots in one call, as a whole process.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFiles.h"

namespace quillrow::bench {
namespace {

constexpr int kFiles = 1000;
constexpr int kShots = 32;

// The group files, written once.
const std::vector<std::string>& groupFiles()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        const auto folder = benchFolder() / "groups";
        std::filesystem::create_directories(folder);
        for (int f = 0; f < kFiles; ++f) {
            names.push_back((folder / ("group " + std::to_string(f) + ".qrw")).string());
            std::ofstream out(names.back(), std::ios::binary);
            out << "Group " << f << "\r\n";
            for (int i = 0; i < kShots; ++i) {
                const double angle = i * 0.7 + f;
                const double radius = i == kShots - 1 ? 4.0 : 0.3 + 0.02 * i;
                char line[64];
                std::snprintf(line, sizeof line, "%.3f, %.3f\r\n", 1.5 + radius * std::cos(angle),
                              -0.5 + radius * std::sin(angle));
                out << line;
            }
        }
        return names;
    }();
    return files;
}

void BM_Report1000Files(benchmark::State& state)
{
    const std::vector<std::string>& files = groupFiles();
    const std::string output = (benchFolder() / "report.txt").string();
    for (auto _ : state) {
        if (runProgram(QUILLROW_REPORT_PROGRAM, files, {}, output) != 0) {
            state.SkipWithError("quillrow-report failed");
            break;
        }
    }
    state.counters["files_per_second"] =
        benchmark::Counter(static_cast<double>(kFiles) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Report1000Files)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime();

} // namespace
} // namespace quillrow::bench
