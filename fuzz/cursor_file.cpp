// The cursor file header reader: a hot spot read lies inside an image of at most
// kMaxCursorSide pixels a side, and only a file of type 2 gives one.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MemoryFile.h"
#include "scanner/CursorFile.h"

using quillrow::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto hotSpot = quillrow::readCursorHotSpot(bytes);
    if (hotSpot) {
        require(size >= 6 + 16);
        require(data[0] == 0 && data[1] == 0 && data[2] == 2 && data[3] == 0);
        require(hotSpot->x >= 0 && hotSpot->x < quillrow::kMaxCursorSide);
        require(hotSpot->y >= 0 && hotSpot->y < quillrow::kMaxCursorSide);
        // The directory entry's size, 0 standing for 256.
        const int width = data[6] == 0 ? 256 : data[6];
        const int height = data[7] == 0 ? 256 : data[7];
        require(hotSpot->x < width && hotSpot->y < height);
        // The first image lies wholly inside the bytes, after the directory.
        const auto le32 = [data](std::size_t at) {
            return std::uint64_t{data[at]} | std::uint64_t{data[at + 1]} << 8 | std::uint64_t{data[at + 2]} << 16 |
                   std::uint64_t{data[at + 3]} << 24;
        };
        const std::uint64_t count = data[4] | data[5] << 8;
        const std::uint64_t imageSize = le32(6 + 8);
        const std::uint64_t imageOffset = le32(6 + 12);
        require(imageSize > 0 && imageOffset >= 6 + 16 * count && imageOffset + imageSize <= size);
    }
    return 0;
}
