// quillrow-report on group files of 32 shots in one call, as a whole process: 1,000 files
// for its rate, and 10,000 for its CPU time against `wc -l` over the same files.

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
constexpr int kManyFiles = 10000;
constexpr int kShots = 32;

// count group files in a folder of their own.
std::vector<std::string> writeGroupFiles(int count, const char* folderName)
{
    std::vector<std::string> names;
    const auto folder = benchFolder() / folderName;
    std::filesystem::create_directories(folder);
    for (int f = 0; f < count; ++f) {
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
}

const std::vector<std::string>& groupFiles()
{
    static const std::vector<std::string> files = writeGroupFiles(kFiles, "groups");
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

// The yardstick: counting the lines of every file, opening and reading each once.
constexpr const char* kWc = "/usr/bin/wc";

// The CPU time of the whole quillrow-report process over 10,000 files against that of
// `wc -l` over the same files, the two taken in turn, each first in every other round.
void BM_ReportCpuAgainstWc(benchmark::State& state)
{
    static const std::vector<std::string> files = writeGroupFiles(kManyFiles, "groups10000");
    std::vector<std::string> wcArgs{"-l"};
    wcArgs.insert(wcArgs.end(), files.begin(), files.end());
    double reportSeconds = 0;
    double wcSeconds = 0;
    double seconds = 0;
    // Warm: the first reading of the files and the libraries pays for the disk.
    runProgramTimed(QUILLROW_REPORT_PROGRAM, files, {}, "/dev/null", seconds);
    runProgramTimed(kWc, wcArgs, {}, "/dev/null", seconds);
    bool reportFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == reportFirst) {
                if (runProgramTimed(QUILLROW_REPORT_PROGRAM, files, {}, "/dev/null", seconds) != 0) {
                    state.SkipWithError("quillrow-report failed");
                    return;
                }
                reportSeconds += seconds;
            } else {
                if (runProgramTimed(kWc, wcArgs, {}, "/dev/null", seconds) != 0) {
                    state.SkipWithError("wc -l failed");
                    return;
                }
                wcSeconds += seconds;
            }
        }
        reportFirst = !reportFirst;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["report_cpu_ms"] = reportSeconds / rounds * 1e3;
    state.counters["wc_cpu_ms"] = wcSeconds / rounds * 1e3;
}
BENCHMARK(BM_ReportCpuAgainstWc)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5)->UseRealTime();

} // namespace
} // namespace quillrow::bench
