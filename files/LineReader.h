#pragma once

#include <cstddef>
#include <string>

namespace quillrow {

// Reads a file line by line through a fixed buffer, so that nothing beyond the line at
// hand is held in memory. CR LF, LF and a lone CR each end a line; the last line needs no
// line end.
class LineReader {
public:
    // Reads from an open descriptor, which stays the caller's to close. A line of more
    // than maxLength characters is refused.
    LineReader(int fd, size_t maxLength);

    enum class Status { Line, End, TooLong, Error };

    // The next line without its line end. TooLong when it holds more than maxLength
    // characters; Error with error() set when reading failed.
    Status next(std::string& line);

    // The system's error number of a failed read.
    int error() const { return error_; }

private:
    bool fill();

    int fd_;
    size_t maxLength_;
    char buffer_[65536];
    size_t size_ = 0;
    size_t pos_ = 0;
    bool afterCr_ = false; // the last line ended with CR: an LF next belongs to it
    int error_ = 0;
};

} // namespace quillrow
