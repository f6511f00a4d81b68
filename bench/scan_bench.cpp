// Opening a 600-dpi letter-size scan (5100 x 6600 pixels, 24 bits, about 100 MB) until the
// Shot Scanner's picture is painted, against merely reading the file's bytes; and the
// memory that the open takes, measured in a process of its own.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QPixmap>

#include "BenchFiles.h"
#include "app/qt/ScanSurface.h"
#include "scanner/TestBitmap.h"
#include "scanner/qt/ScanLoader.h"

namespace quillrow::bench {
namespace {

// Written once, removed at exit with the benchmarks' folder.
const std::string& letterScanFile()
{
    static const std::string path = [] {
        const std::string file = (benchFolder() / "letter-600dpi.bmp").string();
        std::ofstream(file, std::ios::binary) << quillrow::testing::letterScan600dpi();
        return file;
    }();
    return path;
}

// The scan-memory helper's peak resident memory before and after it opened and painted
// the scan, in kB.
struct PeakMemory {
    long long emptyKb = 0;
    long long openedKb = 0;
};

PeakMemory measurePeakMemory()
{
    const std::string output = (benchFolder() / "scan-memory.txt").string();
    PeakMemory peak;
    if (runProgram(QUILLROW_SCAN_MEMORY_HELPER, {letterScanFile()}, {}, output) == 0) {
        std::ifstream(output) >> peak.emptyKb >> peak.openedKb;
    }
    return peak;
}

void BM_OpenLetterScanToPaintedScanner(benchmark::State& state)
{
    const std::string& path = letterScanFile();
    quillrow::ScanSurface surface;
    surface.resize(1000, 700); // the Shot Scanner's picture on a common screen
    surface.grab();
    for (auto _ : state) {
        quillrow::LoadedScan scan = quillrow::loadScan(path);
        if (scan.image.isNull()) {
            state.SkipWithError(scan.error.c_str());
            break;
        }
        surface.setImage(std::move(scan.image));
        const QPixmap painted = surface.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        surface.setImage(QImage()); // a visit ends with the image let go
        state.ResumeTiming();
    }
    const PeakMemory peak = measurePeakMemory();
    state.counters["peak_above_empty_MB"] = static_cast<double>(peak.openedKb - peak.emptyKb) / 1024;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}
BENCHMARK(BM_OpenLetterScanToPaintedScanner)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

void BM_ReadFileBytes(benchmark::State& state)
{
    const std::string& path = letterScanFile();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::string bytes(size, '\0');
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t got = 0;
        for (ssize_t n = 1; fd >= 0 && got < size && n > 0; got += static_cast<std::size_t>(n > 0 ? n : 0)) {
            n = ::read(fd, bytes.data() + got, size - got);
        }
        ::close(fd);
        if (got != size) {
            state.SkipWithError("cannot read the scan");
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

} // namespace
} // namespace quillrow::bench
