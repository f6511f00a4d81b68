#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillrow {

// The kinds of picture the Shot Scanner opens, told apart by the first bytes of a file
// whatever its name says.
enum class ScanContent { Unknown, Bitmap, Png, Jpeg, Tiff };

// scanContentOf looks at no more than this many bytes.
inline constexpr std::size_t kScanSignatureBytes = 8;

// The kind of picture whose file starts with head (the file's first bytes, or the whole
// file when it is shorter than kScanSignatureBytes).
ScanContent scanContentOf(std::string_view head);

// "PNG", "JPEG", "TIFF" or "Windows bitmap"; "unknown" for Unknown.
const char* scanContentName(ScanContent content);

// Looks at the whole file of a PNG picture before it is decoded: the signature, the
// header chunk first with a width and a height above 0, and every chunk whole inside the
// file up to the closing IEND chunk, so that a file cut short is refused instead of
// decoding to a picture with its bottom missing. Returns nothing when it is accepted, else
// the reason in plain English, ready to follow "Cannot open <path>: ". Never reads
// outside bytes.
std::optional<std::string> checkPng(std::string_view bytes);

// The same for a JPEG picture: the start mark, every marker segment whole inside the
// file, a frame header with a width and a height above 0, and after the compressed data
// the end mark. (A JPEG decoder fills what is missing with grey and says nothing.) Data
// after the end mark, which some cameras append, is left alone.
std::optional<std::string> checkJpeg(std::string_view bytes);

} // namespace quillrow
