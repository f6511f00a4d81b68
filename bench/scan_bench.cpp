// Opening a 600-dpi letter-size scan (5100 x 6600 pixels, 24 bits, about 100 MB) until the
// Shot Scanner's picture is painted, against reading the file's bytes into fresh memory,
// the two alternated; showing it whole with Fit to Window after opening it; and the memory
// that opening takes, each scan in a process of its own: the letter scan, a PNG photo, and
// files that claim huge pictures in a few bytes.

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>

#include "BenchFiles.h"
#include "app/qt/ScanSurface.h"
#include "scanner/TestBitmap.h"
#include "scanner/qt/ScanLoader.h"
#include "support/MadeImages.h"
#include "support/PhotoJpeg.h"

namespace quillrow::bench {
namespace {

std::string writeBenchFile(const char* name, const std::string& bytes)
{
    const std::string file = (benchFolder() / name).string();
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// Written once, removed at exit with the benchmarks' folder.
const std::string& letterScanFile()
{
    static const std::string path =
        writeBenchFile("letter-600dpi.bmp", quillrow::testkit::letterScan600dpi());
    return path;
}

// The CPU time of this thread, system time (the first touch of fresh memory) included.
double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The yardstick: the file read with read() into a buffer of its size, freshly allocated.
bool readIntoFreshMemory(const std::string& path, std::size_t size)
{
    const std::unique_ptr<char[]> bytes(new char[size]);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    for (ssize_t n = 1; fd >= 0 && got < size && n > 0; got += static_cast<std::size_t>(n > 0 ? n : 0)) {
        n = ::read(fd, bytes.get() + got, size - got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(bytes.get());
    return got == size;
}

// Each iteration reads the file into fresh memory, then opens it until the Shot Scanner's
// picture is painted; the CPU time of each goes to its own counter.
void BM_OpenLetterScanAgainstRead(benchmark::State& state)
{
    const std::string& path = letterScanFile();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    quillrow::ScanSurface surface;
    surface.resize(1000, 700); // the Shot Scanner's picture on a common screen
    surface.grab();
    double openSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        if (!readIntoFreshMemory(path, size)) {
            state.SkipWithError("cannot read the scan");
            break;
        }
        const double read = threadCpuSeconds();
        quillrow::Outcome<quillrow::LoadedScan> scan = quillrow::loadScan(path);
        if (!scan) {
            state.SkipWithError(scan.message().c_str());
            break;
        }
        surface.setImage(std::move(scan->image));
        const QPixmap painted = surface.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        surface.setImage(QImage()); // a visit ends with the image let go
        const double opened = threadCpuSeconds();
        readSeconds += read - start;
        openSeconds += opened - read;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["open_cpu_ms"] = openSeconds / iterations * 1e3;
    state.counters["read_cpu_ms"] = readSeconds / iterations * 1e3;
}
BENCHMARK(BM_OpenLetterScanAgainstRead)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5);

// Each iteration opens the letter scan until its picture is painted at 1:1, then shows it
// whole with Fit to Window, which first reduces the page; the CPU time of each goes to its
// own counter, the open as the yardstick.
void BM_FitLetterScanAgainstOpen(benchmark::State& state)
{
    const std::string& path = letterScanFile();
    quillrow::ScanSurface surface;
    surface.resize(1000, 700);
    surface.grab();
    double openSeconds = 0;
    double fitSeconds = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        quillrow::Outcome<quillrow::LoadedScan> scan = quillrow::loadScan(path);
        if (!scan) {
            state.SkipWithError(scan.message().c_str());
            break;
        }
        surface.setImage(std::move(scan->image));
        benchmark::DoNotOptimize(surface.grab().cacheKey());
        const double opened = threadCpuSeconds();
        surface.fitToWindow();
        benchmark::DoNotOptimize(surface.grab().cacheKey());
        const double fitted = threadCpuSeconds();
        surface.setImage(QImage());
        openSeconds += opened - start;
        fitSeconds += fitted - opened;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["open_cpu_ms"] = openSeconds / iterations * 1e3;
    state.counters["fit_cpu_ms"] = fitSeconds / iterations * 1e3;
}
BENCHMARK(BM_FitLetterScanAgainstOpen)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);

std::string encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// A photo-like picture: smooth shades that compress as a photo does.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb(x * 255 / width, y * 255 / height, (x + y) % 256);
        }
    }
    return image;
}

// The scan-memory helper's findings on one file: the peak resident memory above the empty
// program and the bytes of the picture decoded (or claimed, when refused), in MB.
void measureOpen(benchmark::State& state, const std::string& label, const std::string& path)
{
    const std::string output = (benchFolder() / "scan-memory.txt").string();
    long long emptyKb = 0;
    long long peakKb = 0;
    long long picture = 0;
    int opened = 0;
    if (runProgram(QUILLROW_SCAN_MEMORY_HELPER, {path}, {}, output) == 0) {
        std::ifstream(output) >> emptyKb >> peakKb >> picture >> opened;
    }
    state.counters[label + "_peak_MB"] = static_cast<double>(peakKb - emptyKb) / 1024;
    state.counters[label + "_picture_MB"] = static_cast<double>(picture) / (1 << 20);
    state.counters[label + "_file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    state.counters[label + "_opened"] = opened;
}

void BM_ScanOpenPeakMemory(benchmark::State& state)
{
    const std::string png = writeBenchFile("photo.png", encoded(photoLike(4000, 3000), "png"));
    const std::string phone = writeBenchFile(
        "phone.jpg", quillrow::testkit::withOrientation(encoded(photoLike(4032, 3024), "jpeg"), 6));
    const std::string tinyJpeg =
        writeBenchFile("tiny.jpg", quillrow::testkit::tinyHugeJpeg(16000, 16000, true));
    const std::string baseline =
        writeBenchFile("baseline.jpg", quillrow::testkit::tinyHugeJpeg(16000, 16000, false));
    const std::string tiff = writeBenchFile("huge.tif", quillrow::testkit::hugeDeflatedTiff(16000, 16000));
    for (auto _ : state) {
        measureOpen(state, "letter", letterScanFile());
        measureOpen(state, "png", png);
        measureOpen(state, "phone", phone);
        measureOpen(state, "tinyjpeg", tinyJpeg);
        measureOpen(state, "baseline", baseline);
        if (QImageReader::supportedImageFormats().contains("tiff")) {
            measureOpen(state, "tiff", tiff);
        }
    }
}
BENCHMARK(BM_ScanOpenPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace quillrow::bench
