#pragma once

#include <string>

namespace quillrow {

// Writes data to a temporary file beside path and renames it over path only once it is
// complete and flushed, so a failed write leaves the old file as it was. On failure
// returns false and sets error to "Cannot save <path>: <reason>".
bool replaceFile(const std::string& path, const std::string& data, std::string& error);

// Appends data to path, creating it when missing. On failure returns false and sets
// error to "Cannot append to <path>: <reason>".
bool appendToFile(const std::string& path, const std::string& data, std::string& error);

} // namespace quillrow
