#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillrow {

// Windows cursor files (.cur): an icon directory whose entries carry a hot spot, the pixel
// of the image that is the pointer's position.
struct CursorHotSpot {
    int x = 0;
    int y = 0;
    friend bool operator==(const CursorHotSpot&, const CursorHotSpot&) = default;
};

// The largest cursor image a directory entry can describe, in either direction.
inline constexpr int kMaxCursorSide = 256;

// The hot spot of the first image of a cursor file's bytes. Refuses (nullopt) anything
// that is not a well-formed cursor: a header whose reserved word is not 0, whose type is
// not 2 (1 is an icon) or that lists no image; a directory that does not fit in the
// bytes; a first image that is empty or does not lie wholly inside the bytes; a hot spot
// outside the image's width and height as the directory gives them.
std::optional<CursorHotSpot> readCursorHotSpot(std::string_view bytes);

// The bytes of a cursor file with one 32-bit image of width x height pixels (1 to 256
// each) and the given hot spot. pixels holds width * height colours as 0xAARRGGBB with
// straight (not premultiplied) alpha, row by row from the top left. Pixels of alpha 0 are
// also transparent in the image's AND mask, for readers that use only the mask.
// Throws std::invalid_argument for a size outside 1 to 256, a hot spot outside the image
// or a pixel count that is not width * height.
std::string makeCursorFile(int width, int height, int hotX, int hotY,
                           std::span<const std::uint32_t> pixels);

} // namespace quillrow
