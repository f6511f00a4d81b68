// Prints the peak resident memory (kB) of this process before and after opening the scan
// named on the command line into the Shot Scanner's picture and painting it: the memory
// that an open takes above the empty program.

#include <cstdio>
#include <fstream>
#include <string>

#include <QApplication>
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

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillrow_bench_scan_memory SCAN.bmp\n");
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
    quillrow::LoadedScan scan = quillrow::loadScan(argv[1]);
    if (scan.image.isNull()) {
        std::fprintf(stderr, "%s\n", scan.error.c_str());
        return 1;
    }
    surface.setImage(std::move(scan.image));
    surface.grab();
    std::printf("%lld %lld\n", empty, peakResidentKb());
    return 0;
}
