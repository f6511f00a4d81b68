#include "view/BitmapExport.h"

#include <array>
#include <string_view>

namespace quillrow {

std::string derivedBitmapName(const std::string& baseName)
{
    constexpr std::array<std::string_view, 4> kDropped = {".bmp", ".BMP", ".qrw", ".QRW"};
    std::string name = baseName;
    for (const std::string_view extension : kDropped) {
        if (std::string_view(name).ends_with(extension)) {
            name.resize(name.size() - extension.size());
            break;
        }
    }
    return name.append("_virtual.bmp");
}

} // namespace quillrow
