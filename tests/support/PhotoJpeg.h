#pragma once

#include <string>

namespace quillrow::testkit {

// The JPEG file jpeg with an Exif block after its start mark, as a phone writes it, that
// holds one entry: the orientation tag (1 upright, 3 turned half round, 6 to be turned a
// quarter clockwise, 8 a quarter anticlockwise).
inline std::string withOrientation(const std::string& jpeg, int orientation)
{
    using namespace std::string_literals;
    const std::string tiff = "MM\0*\0\0\0\x08"s + "\0\x01"s + "\x01\x12\0\x03\0\0\0\x01"s + '\0' +
                             static_cast<char>(orientation) + "\0\0"s + "\0\0\0\0"s;
    const std::string exif = "Exif\0\0"s + tiff;
    return jpeg.substr(0, 2) + "\xff\xe1\0"s + static_cast<char>(exif.size() + 2) + exif + jpeg.substr(2);
}

} // namespace quillrow::testkit
