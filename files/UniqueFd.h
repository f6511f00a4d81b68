#pragma once

#include <unistd.h>

namespace quillrow {

// Owns an open file descriptor and closes it when it goes; a negative one is owned by
// nobody and left alone. Cannot be copied, so the descriptor is closed exactly once.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace quillrow
