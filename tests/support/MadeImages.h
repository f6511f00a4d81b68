#pragma once

// Pictures made byte by byte for the tests and benchmarks of opening scans: JPEG files
// whose scans are chosen one by one (a slow progressive one, huge ones of a few hundred
// bytes) and a TIFF file that claims a huge picture in a few megabytes.

#include <cstdint>
#include <iterator>
#include <string>

namespace quillrow::testkit {

// Bits written from the most significant on, as JPEG's compressed data holds them, with
// a 0x00 stuffed after each 0xFF byte.
class JpegBits {
public:
    void put(std::uint32_t bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<std::uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8) {
                flush();
            }
        }
    }
    // Ones up to the next byte, as an encoder pads.
    std::string finish()
    {
        while (filled_ != 0) {
            put(1, 1);
        }
        return bytes_;
    }

private:
    void flush()
    {
        bytes_ += static_cast<char>(byte_);
        if (byte_ == 0xFF) {
            bytes_ += '\0';
        }
        byte_ = 0;
        filled_ = 0;
    }
    std::string bytes_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

// A JPEG file's parts. Its one DC table codes only a difference of 0 (code "0"); its one AC
// table codes only runs of empty blocks, EOB0 to EOB14 (4-bit codes 0000 to 1110).
struct MadeJpeg {
    static std::string segment(std::uint8_t marker, const std::string& data)
    {
        const std::size_t length = data.size() + 2;
        return std::string{'\xff', static_cast<char>(marker), static_cast<char>(length >> 8),
                           static_cast<char>(length & 0xFF)} +
               data;
    }

    // Start mark, quantisation and Huffman tables and the frame header: 1 component (grey)
    // or 3 (colour, the first sampled 2 x 2: 4:2:0).
    static std::string head(int width, int height, int components, bool progressive)
    {
        std::string out = "\xff\xd8";
        out += segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
        std::string frame{8, static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                          static_cast<char>(width >> 8), static_cast<char>(width & 0xFF),
                          static_cast<char>(components)};
        for (int c = 0; c < components; ++c) {
            frame += {static_cast<char>(c + 1), static_cast<char>(c == 0 && components == 3 ? 0x22 : 0x11), '\0'};
        }
        out += segment(progressive ? 0xC2 : 0xC0, frame);
        std::string dc{'\0', 1};
        dc += std::string(15, '\0') + std::string(1, '\0');
        out += segment(0xC4, dc);
        std::string ac{'\x10', 0, 0, 0, 15};
        ac += std::string(12, '\0');
        for (int r = 0; r <= 14; ++r) {
            ac += static_cast<char>(r << 4);
        }
        out += segment(0xC4, ac);
        return out;
    }

    static std::string scanHeader(int components, int ss, int se, int ah, int al)
    {
        std::string data{static_cast<char>(components)};
        for (int c = 0; c < components; ++c) {
            data += {static_cast<char>(c + 1), '\0'};
        }
        data += {static_cast<char>(ss), static_cast<char>(se), static_cast<char>(ah << 4 | al)};
        return segment(0xDA, data);
    }

    // The runs of empty blocks that cover count blocks.
    static void emptyBlocks(JpegBits& bits, std::uint64_t count)
    {
        while (count > 0) {
            const std::uint64_t run = count < 32767 ? count : 32767;
            int r = 0;
            while ((std::uint64_t{2} << r) <= run) {
                ++r;
            }
            bits.put(static_cast<std::uint32_t>(r), 4);
            bits.put(static_cast<std::uint32_t>(run - (std::uint64_t{1} << r)), r);
            count -= run;
        }
    }
};

// A grey progressive JPEG of width x height pixels made of as many scans as asked (at
// least 3): the DC values, the AC values but their last bit, then refinements of that bit
// over and over, each a pass over every block. A decoder takes long over it, and reads it
// a few bytes a scan.
inline std::string slowProgressiveJpeg(int width, int height, int scans)
{
    const std::uint64_t blocks = static_cast<std::uint64_t>((width + 7) / 8) * static_cast<std::uint64_t>((height + 7) / 8);
    std::string out = MadeJpeg::head(width, height, 1, true);
    JpegBits dc;
    for (std::uint64_t i = 0; i < blocks; ++i) {
        dc.put(0, 1);
    }
    out += MadeJpeg::scanHeader(1, 0, 0, 0, 0) + dc.finish();
    for (int scan = 1; scan < scans; ++scan) {
        JpegBits ac;
        MadeJpeg::emptyBlocks(ac, blocks);
        out += MadeJpeg::scanHeader(1, 1, 63, scan == 1 ? 0 : 1, scan == 1 ? 1 : 0) + ac.finish();
    }
    return out + "\xff\xd9";
}

// A colour (4:2:0) JPEG that claims width x height pixels in a few hundred bytes: its one
// scan (of DC values when progressive, of whole blocks when baseline) stops after dataBytes
// bytes, and the end mark follows. A decoder fills the rest with grey.
inline std::string tinyHugeJpeg(int width, int height, bool progressive, std::size_t dataBytes = 400)
{
    return MadeJpeg::head(width, height, 3, progressive) + MadeJpeg::scanHeader(3, 0, progressive ? 0 : 63, 0, 0) +
           std::string(dataBytes, '\0') + "\xff\xd9";
}

namespace made_tiff {

inline std::string little16(std::uint32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string little32(std::uint32_t v)
{
    return little16(v & 0xFFFF) + little16(v >> 16);
}

// Bits written from the least significant on, as deflate packs them.
class DeflateBits {
public:
    void put(std::uint32_t bits, int count)
    {
        for (int i = 0; i < count; ++i) {
            byte_ |= static_cast<std::uint8_t>(((bits >> i) & 1) << filled_);
            if (++filled_ == 8) {
                out += static_cast<char>(byte_);
                byte_ = 0;
                filled_ = 0;
            }
        }
    }
    // A Huffman code goes in from its most significant bit on.
    void code(std::uint32_t bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            put((bits >> i) & 1, 1);
        }
    }
    std::string finish()
    {
        if (filled_ != 0) {
            put(0, 8 - filled_);
        }
        return out;
    }
    std::string out;

private:
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

// count zero bytes, deflated into a zlib stream: one zero, then copies of 258 bytes.
inline std::string zlibZeros(std::uint64_t count)
{
    DeflateBits bits;
    bits.put(1, 1); // the last block
    bits.put(1, 2); // fixed codes
    bits.code(0x30, 8); // the literal 0
    std::uint64_t left = count - 1;
    for (; left >= 258; left -= 258) {
        bits.code(0xC5, 8); // length 258
        bits.code(0, 5);    // distance 1
    }
    for (; left > 0; --left) {
        bits.code(0x30, 8);
    }
    bits.code(0, 7); // end of block
    const std::uint32_t adler = static_cast<std::uint32_t>(count % 65521) << 16 | 1;
    std::string out = "\x78\x01" + bits.finish();
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>(adler >> shift);
    }
    return out;
}

} // namespace made_tiff

// An 8-bit RGB TIFF of width x height black pixels, deflated in one strip: a few
// megabytes that claim a picture of width x height x 3 bytes.
inline std::string hugeDeflatedTiff(std::uint32_t width, std::uint32_t height)
{
    using namespace made_tiff;
    const std::string strip = zlibZeros(std::uint64_t{width} * height * 3);
    const std::uint32_t bitsAt = 8;
    const std::uint32_t stripAt = bitsAt + 6;
    const std::uint32_t directoryAt = stripAt + static_cast<std::uint32_t>(strip.size()) + (strip.size() % 2);
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t count, value;
    };
    const Entry entries[] = {
        {256, 4, 1, width},     {257, 4, 1, height}, {258, 3, 3, bitsAt}, {259, 3, 1, 8},
        {262, 3, 1, 2},         {273, 4, 1, stripAt}, {277, 3, 1, 3},     {278, 4, 1, height},
        {279, 4, 1, static_cast<std::uint32_t>(strip.size())}, {284, 3, 1, 1},
    };
    std::string out = std::string("II*\0", 4) + little32(directoryAt);
    out += little16(8) + little16(8) + little16(8);
    out += strip;
    if (strip.size() % 2 != 0) {
        out += '\0';
    }
    out += little16(static_cast<std::uint32_t>(std::size(entries)));
    for (const Entry& e : entries) {
        out += little16(e.tag) + little16(e.type) + little32(e.count);
        out += e.type == 3 && e.count == 1 ? little16(e.value) + little16(0) : little32(e.value);
    }
    return out + little32(0);
}

} // namespace quillrow::testkit
