// The scanner's fast path for plain bitmaps: the verdict of the head alone must be the
// verdict of the whole file wherever the loader trusts it, and every row it then decodes
// lies inside the file.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "MemoryFile.h"
#include "scanner/BitmapCheck.h"
#include "scanner/BitmapRows.h"

using quillrow::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view head = bytes.substr(0, quillrow::kBitmapHeadBytes);

    quillrow::BitmapInfo fromHead;
    const quillrow::Outcome<> headChecked = quillrow::checkBitmapHead(head, size, fromHead);
    quillrow::BitmapInfo fromWhole;
    const quillrow::Outcome<> wholeChecked = quillrow::checkBitmap(bytes, fromWhole);
    if (!headChecked) {
        // The loader refuses with the head's reason: it must be the whole check's.
        require(!wholeChecked && wholeChecked.message() == headChecked.message());
        return 0;
    }
    if (!quillrow::bitmapHeadIsWholeCheck(fromHead)) {
        return 0; // the loader checks the whole file then
    }
    require(wholeChecked.ok());
    if (!quillrow::isPlainRgbBitmap(fromHead)) {
        return 0;
    }
    require(fromHead.bitsPerPixel == 24 || fromHead.bitsPerPixel == 32);
    const std::uint64_t rowBytes = quillrow::bitmapRowBytes(fromHead);
    require(fromHead.pixelOffset + rowBytes * std::uint64_t(fromHead.height) <= size);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(fromHead.width));
    for (int y = 0; y < fromHead.height; ++y) {
        const std::uint8_t* stored = data + fromHead.pixelOffset + rowBytes * std::uint64_t(y);
        quillrow::decodeRgbRow(stored, fromHead.width, fromHead.bitsPerPixel, row.data());
        for (const std::uint32_t pixel : row) {
            require((pixel >> 24) == 0xFF);
        }
    }
    return 0;
}
