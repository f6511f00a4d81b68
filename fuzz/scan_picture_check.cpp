// The checks of PNG and JPEG scans: a picture they accept starts as its kind does and holds
// its end; a part of an accepted file that stops before its end is refused; a refused
// file gets a reason; and reading the open file a few bytes at a time gives the same
// answer as reading it whole. The resolution the file states is the same however it is
// read, and only ever a trusted one.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MemoryFile.h"
#include "scanner/ScanImageCheck.h"
#include "scanner/ScanResolution.h"

using quillrow::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quillrow::ScanContent content = quillrow::scanContentOf(bytes);
    require(content != quillrow::ScanContent::Png || size >= 8);

    // The file as the loader reads it: open, in blocks (small ones, to cross their edges).
    const int fd = ::open(quillrow::fuzz::memoryFile(data, size).c_str(), O_RDONLY | O_CLOEXEC);
    require(fd >= 0);
    quillrow::ScanBytesInFile file(fd, size);
    const std::size_t block = 1 + (size > 0 ? data[size - 1] % 23 : 0);

    const quillrow::Outcome<> png = quillrow::checkPng(bytes);
    const quillrow::Outcome<> pngInBlocks = quillrow::checkPng(file, block);
    require(pngInBlocks.ok() == png.ok() && pngInBlocks.message() == png.message());
    if (!png) {
        require(!png.message().empty());
    } else {
        require(content == quillrow::ScanContent::Png);
        // Signature, header chunk, end chunk at the least; and the end chunk is there.
        require(size >= 8 + 25 + 12);
        // Whatever stops before the first "IEND" stops before the end chunk.
        const std::size_t end = bytes.find("IEND");
        require(end != std::string_view::npos);
        require(!quillrow::checkPng(bytes.substr(0, end)));
    }

    quillrow::JpegLayout layout;
    const quillrow::Outcome<> jpeg = quillrow::checkJpeg(bytes);
    const quillrow::Outcome<> jpegInBlocks = quillrow::checkJpeg(file, &layout, block);
    require(jpegInBlocks.ok() == jpeg.ok() && jpegInBlocks.message() == jpeg.message());
    if (!jpeg) {
        require(!jpeg.message().empty());
    } else {
        require(size >= 4 && data[0] == 0xFF && data[1] == 0xD8);
        require(layout.width > 0 && layout.height > 0 && layout.components > 0);
        require(!layout.scanStarts.empty() &&
                layout.scanStarts.size() <= static_cast<std::size_t>(quillrow::kMaxJpegScans));
        for (const std::uint64_t start : layout.scanStarts) {
            require(start + 1 < size && data[start] == 0xFF && data[start + 1] == 0xDA);
        }
        // Whatever stops before the first end mark's bytes stops before the end mark.
        const std::size_t end = bytes.find("\xff\xd9");
        require(end != std::string_view::npos);
        require(!quillrow::checkJpeg(bytes.substr(0, end)));
    }

    if (content == quillrow::ScanContent::Tiff) {
        if (const auto tiff = quillrow::readTiffLayout(file)) {
            require(tiff->width > 0 && tiff->height > 0);
        }
    }
    quillrow::ScanBytesInMemory memory(bytes);
    const auto dpi = quillrow::scanResolutionOf(memory);
    require(quillrow::scanResolutionOf(file) == dpi);
    require(!dpi || (*dpi >= quillrow::kLowestTrustedDpi && *dpi <= quillrow::kHighestTrustedDpi));
    ::close(fd);
    return 0;
}
