#include "scanner/ScanImageCheck.h"

#include <cstdint>

namespace quillrow {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t bigEndian16(std::string_view bytes, std::size_t at)
{
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at)
{
    return bigEndian16(bytes, at) << 16 | bigEndian16(bytes, at + 2);
}

std::string cutShort(std::size_t needed, std::size_t has)
{
    return "the file is cut short: it needs at least " + std::to_string(needed) + " bytes and has " +
           std::to_string(has);
}

constexpr const char* kNoEnd = "the file is cut short: the picture's data stops before its end";

} // namespace

ScanContent scanContentOf(std::string_view head)
{
    if (head.starts_with(kPngSignature)) {
        return ScanContent::Png;
    }
    if (head.starts_with("\xff\xd8\xff")) {
        return ScanContent::Jpeg;
    }
    if (head.starts_with(std::string_view("II*\0", 4)) || head.starts_with(std::string_view("MM\0*", 4))) {
        return ScanContent::Tiff;
    }
    if (head.starts_with("BM")) {
        return ScanContent::Bitmap;
    }
    return ScanContent::Unknown;
}

const char* scanContentName(ScanContent content)
{
    switch (content) {
    case ScanContent::Bitmap:
        return "Windows bitmap";
    case ScanContent::Png:
        return "PNG";
    case ScanContent::Jpeg:
        return "JPEG";
    case ScanContent::Tiff:
        return "TIFF";
    case ScanContent::Unknown:
        break;
    }
    return "unknown";
}

std::optional<std::string> checkPng(std::string_view bytes)
{
    if (!bytes.starts_with(kPngSignature)) {
        return "not a PNG picture (it does not start with the PNG signature)";
    }
    // Each chunk: its data's length, its type, the data, a checksum.
    constexpr std::size_t kChunkFrame = 12;
    constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;
    std::size_t at = kPngSignature.size();
    bool first = true;
    while (true) {
        if (bytes.size() - at < kChunkFrame) {
            return at == bytes.size() ? std::string(kNoEnd) : cutShort(at + kChunkFrame, bytes.size());
        }
        const std::uint32_t length = bigEndian32(bytes, at);
        const std::string_view type = bytes.substr(at + 4, 4);
        if (length > kLongestChunk) {
            return "the PNG data is damaged: a chunk claims " + std::to_string(length) + " bytes";
        }
        if (bytes.size() - at - kChunkFrame < length) {
            return cutShort(at + kChunkFrame + length, bytes.size());
        }
        if (first) {
            if (type != "IHDR" || length != 13) {
                return std::string("the PNG data is damaged: it does not start with its header");
            }
            const std::uint32_t width = bigEndian32(bytes, at + 8);
            const std::uint32_t height = bigEndian32(bytes, at + 12);
            if (width == 0 || height == 0) {
                return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
            }
            first = false;
        }
        at += kChunkFrame + length;
        if (type == "IEND") {
            return std::nullopt;
        }
    }
}

std::optional<std::string> checkJpeg(std::string_view bytes)
{
    if (!bytes.starts_with("\xff\xd8")) {
        return "not a JPEG picture (it does not start with the JPEG start mark)";
    }
    bool frame = false;
    std::size_t at = 2;
    while (true) {
        // A marker: 0xFF (maybe several, as fill), then its code.
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF && at + 1 < bytes.size() &&
               byteAt(bytes, at + 1) == 0xFF) {
            ++at;
        }
        if (bytes.size() - at < 2) {
            return std::string(kNoEnd);
        }
        if (byteAt(bytes, at) != 0xFF) {
            return "the JPEG data is damaged at byte " + std::to_string(at);
        }
        const std::uint32_t code = byteAt(bytes, at + 1);
        at += 2;
        if (code == 0xD9) { // the end mark
            if (!frame) {
                return std::string("the JPEG data is damaged: it holds no picture");
            }
            return std::nullopt;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
            continue; // marks without a segment
        }
        if (code == 0xD8 || code == 0x00) {
            return "the JPEG data is damaged at byte " + std::to_string(at - 2);
        }
        if (bytes.size() - at < 2) {
            return std::string(kNoEnd);
        }
        const std::size_t length = bigEndian16(bytes, at);
        if (length < 2) {
            return "the JPEG data is damaged at byte " + std::to_string(at);
        }
        if (bytes.size() - at < length) {
            return cutShort(at + length, bytes.size());
        }
        // Frame headers: every SOFn, which leaves out 0xC4 (tables), 0xC8 and 0xCC.
        if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
            if (length < 8) {
                return "the JPEG data is damaged at byte " + std::to_string(at);
            }
            const std::uint32_t height = bigEndian16(bytes, at + 3);
            const std::uint32_t width = bigEndian16(bytes, at + 5);
            if (width == 0 || height == 0) {
                return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
            }
            frame = true;
        }
        at += length;
        if (code == 0xDA) {
            if (!frame) {
                return "the JPEG data is damaged at byte " + std::to_string(at);
            }
            // The compressed data runs to the next marker: a 0xFF that is not followed by
            // 0x00 (a stuffed byte), a restart mark or another 0xFF.
            while (at + 1 < bytes.size()) {
                const std::uint32_t next = byteAt(bytes, at + 1);
                if (byteAt(bytes, at) == 0xFF && next != 0x00 && next != 0xFF &&
                    !(next >= 0xD0 && next <= 0xD7)) {
                    break;
                }
                ++at;
            }
            if (at + 1 >= bytes.size()) {
                return std::string(kNoEnd);
            }
        }
    }
}

} // namespace quillrow
