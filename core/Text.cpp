/*
 * Compares ASCII text without regard to case and turns text of unknown encoding into UTF-8. asUtf8
 * first walks the bytes as UTF-8 sequences, stopping at the first that breaks a rule. Only then is
 * the whole string rebuilt, each byte taken as a Latin-1 character.
 */
#include "core/Text.h"

#include <cstddef>
#include <cstdint>

namespace quillrow {

bool equalsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only text is folded, so an upper-case letter in lower never matches.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i]) {
            return false;
        }
    }
    return true;
}

std::string asUtf8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    bool valid = true;
    for (std::size_t i = 0; i < size && valid;) {
        const unsigned char b = bytes[i];
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 are left out because they could only start an overlong two-byte form.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            code = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            code = b & 0x0Fu;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            code = b & 0x07u;
        } else {
            valid = false;
            break;
        }
        // Example: a lone 0xC3 as the last byte has extra 1 and i + 1 == size, so the sequence is
        // cut short.
        if (i + extra >= size) {
            valid = false;
            break;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0u) != 0x80u) {
                valid = false;
            }
            code = (code << 6) | (bytes[i + k] & 0x3Fu);
        }
        // Rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
        const std::uint32_t smallest = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            valid = false;
        }
        i += extra + 1;
    }
    if (valid) {
        return text;
    }
    std::string latin1;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            latin1 += static_cast<char>(b);
        } else {
            // Each byte from 0x80 up becomes two bytes: 0xE9 gives C3 A9, which is U+00E9.
            latin1 += static_cast<char>(0xC0 | (b >> 6));
            latin1 += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return latin1;
}

} // namespace quillrow
