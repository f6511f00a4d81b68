// Opening a 600-dpi letter-size scan (5100 x 6600 pixels, 24 bits, about 100 MB) against
// merely reading its bytes: the difference is the check and Qt's decoding.

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scanner/TestBitmap.h"
#include "scanner/qt/ScanLoader.h"

namespace {

// Written once into the temporary folder, removed at exit.
const std::string& letterScanFile()
{
    struct File {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("quillrow-bench-letter-" + std::to_string(::getpid()) + ".bmp"))
                               .string();
        File() { std::ofstream(path, std::ios::binary) << quillrow::testing::letterScan600dpi(); }
        ~File() { std::filesystem::remove(path); }
    };
    static const File file;
    return file.path;
}

void BM_LoadLetterScan600dpi(benchmark::State& state)
{
    const std::string& path = letterScanFile();
    for (auto _ : state) {
        const quillrow::LoadedScan scan = quillrow::loadScan(path);
        if (scan.image.isNull()) {
            state.SkipWithError(scan.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(scan.image.constBits());
    }
}
BENCHMARK(BM_LoadLetterScan600dpi)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

} // namespace
