// Prints the peak resident memory (kB) of this process before and after opening the scan
// named on the command line into the Shot Scanner's picture and painting it (the memory
// that an open takes above the empty program), then the bytes of the picture it decoded
// or, for a scan it refused, of the picture that the file claims, and 1 or 0 for opened
// or refused (the reason goes to standard error).

#include <cstdio>
#include <fstream>
#include <string>

#include <QApplication>
#include <QImageReader>
#include <QPixmap>

#include "app/qt/ScanSurface.h"
#include "scanner/qt/ScanLoader.h"

namespace {

long long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return -1;
}

// The bytes of the picture that the file's head claims, in the format Qt's reader gives.
long long claimedPictureBytes(const char* path)
{
    QImageReader reader(QString::fromLocal8Bit(path));
    const QSize size = reader.size();
    if (!size.isValid()) {
        return 0;
    }
    const long long depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    return (static_cast<long long>(size.width()) * depth + 31) / 32 * 4 * size.height();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillrow_bench_scan_memory SCAN\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    quillrow::ScanSurface surface;
    surface.resize(1000, 700);
    surface.grab();
    const long long empty = peakResidentKb();
    quillrow::Outcome<quillrow::LoadedScan> scan = quillrow::loadScan(argv[1]);
    if (!scan) {
        const long long peak = peakResidentKb();
        std::fprintf(stderr, "%s\n", scan.message().c_str());
        std::printf("%lld %lld %lld 0\n", empty, peak, claimedPictureBytes(argv[1]));
        return 0;
    }
    const long long picture = scan->image.sizeInBytes();
    surface.setImage(std::move(scan->image));
    surface.grab();
    std::printf("%lld %lld %lld 1\n", empty, peakResidentKb(), picture);
    return 0;
}
