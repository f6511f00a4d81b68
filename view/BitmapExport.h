#pragma once

#include <functional>
#include <string>

namespace quillrow {

// Saves the retained picture of the target surface as a Windows bitmap under path
// (whatever its extension), replacing the file only once the new one is complete.
// False with a message naming the file and the reason on failure.
using BitmapSaver = std::function<bool(const std::string& path, std::string& error)>;

// The name under which a target picture is exported for a base name: its last four
// characters dropped when they are exactly ".bmp", ".BMP", ".qrw" or ".QRW", then
// "_virtual.bmp" appended. "a.qrw" and "a.bmp" give "a_virtual.bmp", "a.txt" gives
// "a.txt_virtual.bmp".
std::string derivedBitmapName(const std::string& baseName);

} // namespace quillrow
