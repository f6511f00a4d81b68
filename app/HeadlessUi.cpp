#include "app/HeadlessUi.h"

namespace quillrow {

std::string escapeControlCharacters(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            escaped += "\\x";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void HeadlessUi::messageBox(const std::string& text, const std::string&, MessageIcon)
{
    // The commands name a file by the whole name they were given; any shorter test would
    // take a file called "s" for named in every message.
    const bool named = subjectShown_.empty() || text.find(subjectOpened_) != std::string::npos;
    std::string line = named ? text : subjectShown_ + ": " + text;
    if (line != lastLine_) {
        messages_ << prefix_ << ": " << escapeControlCharacters(line) << '\n';
        lastLine_ = line;
    }
    lastMessage_ = std::move(line);
}

} // namespace quillrow
