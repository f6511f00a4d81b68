/*
 * Reads the resolution a scanned picture states in its own header fields, and keeps it only when
 * it is whole dots per inch that a scanner would write. scanResolutionOf reads the head of the
 * file and picks the format from its first bytes. It then passes the work to the bitmap, PNG, JPEG
 * or TIFF path. Each path states a density per unit, and trustedDpi converts both directions
 * through wholeDpi. readScanResolution opens a path and passes the open file to scanResolutionOf.
 */
#include "scanner/ScanResolution.h"

#include <fcntl.h>

#include <cmath>
#include <string_view>

#include "files/RegularFile.h"
#include "files/UniqueFd.h"
#include "scanner/BitmapCheck.h"

namespace quillrow {

namespace {

// What scanners offer; a whole number of dots per centimetre stands for one of these.
constexpr int kCommonScannerDpi[] = {100, 150, 200, 240, 300, 400, 600, 800, 1200, 1600, 2400, 3200, 4800};

// The length of an inch in the unit.
double inchIn(DensityUnit unit)
{
    switch (unit) {
    case DensityUnit::Centimetre:
        return 2.54;
    case DensityUnit::Metre:
        return 0.0254;
    case DensityUnit::Inch:
        break;
    }
    // Inch needs no scaling, so it reaches this return of 1.
    return 1;
}

std::optional<long long> wholeDpi(double perUnit, DensityUnit unit)
{
    // Dots per inch before any rounding, for example 23622 per metre times 0.0254 gives 599.9988.
    const double exact = perUnit * inchIn(unit);
    // Refuses NaN, infinities, negatives and anything above twice the highest trusted dpi before
    // rounding, so llround always gets a value in range.
    if (!std::isfinite(exact) || exact < 0 || exact > 2.0 * kHighestTrustedDpi) {
        return std::nullopt;
    }
    if (perUnit == std::floor(perUnit)) {
        // The file could only store whole numbers: it may have rounded by half a unit.
        const double slack = 0.5 * inchIn(unit);
        // Slack is half a unit in inches: 1.27 per centimetre, 0.0127 per metre, 0.5 per inch. For
        // example, 236 per cm is 599.44, which is within 1.27 of 600, so the result is 600.
        for (const int common : kCommonScannerDpi) {
            if (std::fabs(exact - common) <= slack) {
                return common;
            }
        }
    }
    // Otherwise the result is the nearest whole dpi, so 601.3 becomes 601.
    return std::llround(std::nearbyint(exact));
}

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count)
{
    // Reads count bytes from at as one unsigned big-endian value, with the first byte in the
    // highest bits; at + count must lie within bytes.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::optional<int> fromTiff(const std::optional<TiffResolution>& stored)
{
    // TIFF ResolutionUnit 2 is inches and 3 is centimetres; any other unit, including none, gives
    // nothing.
    if (!stored || (stored->unit != 2 && stored->unit != 3)) {
        return std::nullopt;
    }
    return trustedDpi({stored->x, stored->y, stored->unit == 2 ? DensityUnit::Inch : DensityUnit::Centimetre});
}

std::optional<int> pngResolution(ScanBytes& file)
{
    std::optional<int> dpi;
    // Only the first pHYs chunk counts, even when its unit gives no resolution.
    bool seen = false;
    const bool whole = visitPngHead(file, [&](std::string_view type, std::string_view data) {
        // pHYs: pixels per unit across, down, and the unit (1 the metre; 0 only an aspect).
        if (seen || type != "pHYs" || data.size() != 9) {
            return;
        }
        seen = true;
        // Byte 8 is the unit, and only the metre gives a resolution; x is at bytes 0 to 3 and y at
        // bytes 4 to 7.
        if (data[8] == 1) {
            dpi = trustedDpi({static_cast<double>(bigEndian(data, 0, 4)), static_cast<double>(bigEndian(data, 4, 4)),
                              DensityUnit::Metre});
        }
    });
    // A density found in a head that could not be walked to its end is dropped.
    return whole ? dpi : std::nullopt;
}

std::optional<int> jpegResolution(ScanBytes& file)
{
    constexpr std::string_view kJfif("JFIF\0", 5);
    constexpr std::string_view kExif("Exif\0\0", 6);
    // The outer optional records that a segment was seen, and the inner one holds its result, so
    // the first JFIF or EXIF segment decides even when it states nothing usable.
    std::optional<std::optional<int>> jfif;
    std::optional<std::optional<int>> exif;
    const bool whole = visitJpegHead(file, [&](std::uint32_t marker, std::string_view data) {
        // Twelve bytes cover the identifier, the version, the units byte at 7 and the two 2-byte
        // densities at 8 and 10.
        if (marker == 0xE0 && !jfif && data.starts_with(kJfif) && data.size() >= 12) {
            // JFIF: version, units (0 only an aspect, 1 per inch, 2 per centimetre), density.
            const auto units = static_cast<unsigned char>(data[7]);
            jfif = std::optional<int>();
            if (units == 1 || units == 2) {
                *jfif = trustedDpi({static_cast<double>(bigEndian(data, 8, 2)),
                                    static_cast<double>(bigEndian(data, 10, 2)),
                                    units == 1 ? DensityUnit::Inch : DensityUnit::Centimetre});
            }
        } else if (marker == 0xE1 && !exif && data.starts_with(kExif)) {
            // The EXIF payload after its identifier is a TIFF structure, so it goes through the
            // same TIFF reader, from memory.
            ScanBytesInMemory tiff(data.substr(kExif.size()));
            exif = fromTiff(readTiffResolution(tiff));
        }
    });
    if (!whole) {
        return std::nullopt;
    }
    const std::optional<int> fromJfif = jfif.value_or(std::nullopt);
    const std::optional<int> fromExif = exif.value_or(std::nullopt);
    // Two trusted values that disagree, such as 300 and 600, give nothing.
    if (fromJfif && fromExif && *fromJfif != *fromExif) {
        return std::nullopt;
    }
    return fromJfif ? fromJfif : fromExif;
}

} // namespace

std::optional<int> trustedDpi(const StatedDensity& density)
{
    const auto x = wholeDpi(density.x, density.unit);
    const auto y = wholeDpi(density.y, density.unit);
    // Refuses values such as 72 dpi, which is below the range, or 300 across with 600 down.
    if (!x || !y || *x != *y || *x < kLowestTrustedDpi || *x > kHighestTrustedDpi) {
        return std::nullopt;
    }
    return static_cast<int>(*x);
}

std::optional<int> scanResolutionOf(ScanBytes& file)
{
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kBitmapHeadBytes)), '\0');
    std::string reason;
    const long long got = file.readAt(head.data(), head.size(), 0, reason);
    if (got < 0) {
        return std::nullopt;
    }
    // The format check and the bitmap check see only the bytes that were actually read.
    head.resize(static_cast<std::size_t>(got));
    switch (scanContentOf(head)) {
    case ScanContent::Bitmap: {
        BitmapInfo info;
        if (!checkBitmapHead(head, file.size(), info)) {
            return std::nullopt;
        }
        return trustedDpi({static_cast<double>(info.xPixelsPerMetre), static_cast<double>(info.yPixelsPerMetre),
                           DensityUnit::Metre});
    }
    case ScanContent::Png:
        return pngResolution(file);
    case ScanContent::Jpeg:
        return jpegResolution(file);
    case ScanContent::Tiff:
        return fromTiff(readTiffResolution(file));
    case ScanContent::Unknown:
        break;
    }
    return std::nullopt;
}

std::optional<int> readScanResolution(const std::string& path)
{
    std::string reason;
    off_t size = 0;
    const int fd = openRegularFile(path, O_RDONLY, 0, reason, nullptr, &size);
    if (fd < 0) {
        return std::nullopt;
    }
    // From here on the descriptor is closed on every return.
    const UniqueFd closer(fd);
    ScanBytesInFile file(fd, static_cast<std::uint64_t>(size));
    return scanResolutionOf(file);
}

} // namespace quillrow
