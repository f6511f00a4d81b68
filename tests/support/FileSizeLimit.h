#pragma once

#include <sys/resource.h>

#include <csignal>

namespace quillrow::testkit {

// While it lives, this process cannot write files beyond the given size: writes fail part
// way, as on a full disk. inForce() tells whether the limit could be set.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) {
            return;
        }
        rlimit small = saved_;
        small.rlim_cur = bytes;
        inForce_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        if (inForce_) {
            setrlimit(RLIMIT_FSIZE, &saved_);
        }
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool inForce() const { return inForce_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int);
    bool inForce_ = false;
};

} // namespace quillrow::testkit
