#include "view/BitmapExport.h"

#include <string_view>

#include "files/GroupFile.h"

namespace quillrow {

std::string derivedBitmapName(const std::string& baseName)
{
    std::string name = baseName;
    if (const std::size_t extension = scanExtensionLength(name)) {
        name.resize(name.size() - extension);
    } else if (std::string_view(name).ends_with(".qrw") || std::string_view(name).ends_with(".QRW")) {
        name.resize(name.size() - 4);
    }
    return name.append("_virtual.bmp");
}

} // namespace quillrow
