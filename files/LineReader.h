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
    // than maxLength characters is refused. With the size of the regular file it reads
    // (fileSize, 0 when unknown), a read that returns less than asked once that many bytes
    // are in counts as the end, which spares the read that would return nothing.
    LineReader(int fd, size_t maxLength, size_t fileSize = 0);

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
    size_t fileSize_ = 0;
    size_t total_ = 0;  // bytes read so far
    bool end_ = false;  // the end is known to be reached
};

} // namespace quillrow
