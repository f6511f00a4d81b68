// The target's rasteriser on any shapes, however far, large, infinite or undefined: it
// writes only the picture's pixels, its runs per shape stay within a bound set by the
// picture's size, and writing the runs all at once gives the picture drawn shape by shape.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "MemoryFile.h"
#include "view/PixelRaster.h"

using quillrow::fuzz::require;

namespace {

double coordinate(FuzzedDataProvider& input)
{
    if (input.ConsumeBool()) {
        return input.ConsumeFloatingPointInRange(-300.0, 300.0);
    }
    // Any bit pattern: huge, tiny, infinite or NaN.
    const auto bits = input.ConsumeIntegral<std::uint64_t>();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int width = input.ConsumeIntegralInRange(1, 200);
    const int height = input.ConsumeIntegralInRange(1, 200);
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::uint32_t paper = quillrow::packPixel(quillrow::kWhite);
    std::vector<std::uint32_t> together(pixels, paper);
    std::vector<std::uint32_t> oneByOne(pixels, paper);
    const quillrow::PixelBlock togetherBlock{together.data(), width, height, width};
    const quillrow::PixelBlock oneByOneBlock{oneByOne.data(), width, height, width};
    quillrow::PixelSpans all;
    quillrow::PixelSpans each;
    all.reset(width, height);
    each.reset(width, height);

    for (std::uint32_t shape = 1; input.remaining_bytes() > 0 && shape < 64; ++shape) {
        const bool isLine = input.ConsumeBool();
        const int pen = input.ConsumeIntegralInRange(0, 9);
        const bool filled = input.ConsumeBool();
        const double a = coordinate(input);
        const double b = coordinate(input);
        const double c = coordinate(input);
        const double d = coordinate(input);
        const std::uint32_t colour = 0xff000000u | shape;
        for (quillrow::PixelSpans* spans : {&all, &each}) {
            const std::size_t before = spans->count();
            if (isLine) {
                quillrow::rasterLine(*spans, a, b, c, d, pen, colour);
            } else {
                quillrow::rasterEllipse(*spans, a, b, c, d, pen, colour, filled ? &colour : nullptr);
            }
            require(spans->count() - before <= 4 * static_cast<std::size_t>(width + height) + 16);
        }
        each.writeTo(oneByOneBlock, nullptr);
    }
    all.writeTo(togetherBlock, nullptr);
    require(together == oneByOne);
    return 0;
}
