/*
 * Splits what a descriptor returns into lines, one buffer at a time. next scans the buffer for CR
 * or LF and appends the span it passes to the line, calling fill whenever the buffer is used up,
 * so one line may span any number of reads.
 */
#include "files/LineReader.h"

#include <unistd.h>

#include <cerrno>

namespace quillrow {

LineReader::LineReader(int fd, size_t maxLength, size_t fileSize)
    : fd_(fd), maxLength_(maxLength), fileSize_(fileSize)
{}

LineReader::Status LineReader::next(std::string& line)
{
    line.clear();
    // any separates a last line without a line end, returned as Line, from the end of the file,
    // returned as End.
    bool any = false;
    for (;;) {
        if (pos_ == size_) {
            if (!fill()) {
                return Status::Error;
            }
            if (size_ == 0) {
                return any ? Status::Line : Status::End;
            }
        }
        // The flag outlives a refill, so a CR LF split across two reads still ends only one line.
        if (afterCr_) {
            afterCr_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        any = true;
        size_t end = pos_;
        while (end < size_ && buffer_[end] != '\r' && buffer_[end] != '\n') {
            ++end;
        }
        const size_t length = end - pos_;
        // A line of exactly maxLength characters passes. After TooLong the position is mid-line,
        // and the callers stop reading.
        if (line.size() + length > maxLength_) {
            return Status::TooLong;
        }
        line.append(buffer_ + pos_, length);
        pos_ = end;
        if (end < size_) {
            afterCr_ = buffer_[end] == '\r';
            ++pos_;
            return Status::Line;
        }
    }
}

bool LineReader::fill()
{
    pos_ = 0;
    if (end_) {
        size_ = 0;
        return true;
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
        if (got >= 0) {
            size_ = static_cast<size_t>(got);
            total_ += size_;
            // A regular file returns less than asked only at its end; the size guards
            // against a file system that returns less half way.
            end_ = fileSize_ > 0 && size_ < sizeof buffer_ && total_ >= fileSize_;
            return true;
        }
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

} // namespace quillrow
