// The checks of PNG and JPEG scans: a picture they accept starts as its kind does and holds
// its end; a part of an accepted file that stops before its end is refused; a refused
// file gets a reason.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MemoryFile.h"
#include "scanner/ScanImageCheck.h"

using quillrow::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quillrow::ScanContent content = quillrow::scanContentOf(bytes);
    require(content != quillrow::ScanContent::Png || size >= 8);

    if (const auto refused = quillrow::checkPng(bytes)) {
        require(!refused->empty());
    } else {
        require(content == quillrow::ScanContent::Png);
        // Signature, header chunk, end chunk at the least; and the end chunk is there.
        require(size >= 8 + 25 + 12);
        // Whatever stops before the first "IEND" stops before the end chunk.
        const std::size_t end = bytes.find("IEND");
        require(end != std::string_view::npos);
        require(quillrow::checkPng(bytes.substr(0, end)).has_value());
    }

    if (const auto refused = quillrow::checkJpeg(bytes)) {
        require(!refused->empty());
    } else {
        require(size >= 4 && data[0] == 0xFF && data[1] == 0xD8);
        // Whatever stops before the first end mark's bytes stops before the end mark.
        const std::size_t end = bytes.find("\xff\xd9");
        require(end != std::string_view::npos);
        require(quillrow::checkJpeg(bytes.substr(0, end)).has_value());
    }
    return 0;
}
