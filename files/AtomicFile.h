#pragma once

#include <string>

namespace quillrow {

// Writes data to a temporary file beside path and renames it over path only once it is
// complete and flushed, so a failed write leaves the old file as it was. Refuses a path
// that is a folder, a FIFO or a device, and a file or folder without any write bit
// (whoever runs the program). On failure returns false and sets error to
// "Cannot save <path>: <reason>".
bool replaceFile(const std::string& path, const std::string& data, std::string& error);

// Appends data to path, creating it when missing, without blocking on a FIFO. Refuses
// what is not a regular file and read-only files as replaceFile does. When the write
// fails part way the file is cut back to what it held (a file it created is removed).
// On failure returns false and sets error to "Cannot append to <path>: <reason>".
bool appendToFile(const std::string& path, const std::string& data, std::string& error);

} // namespace quillrow
