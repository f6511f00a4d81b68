/*
 * Opens only regular files, checking the name before the open and the descriptor after it, and
 * turns error numbers into English reasons for the messages built elsewhere.
 */
#include "files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string.h>

namespace quillrow {

std::string systemReason(int errorNumber)
{
    // strerror follows LC_MESSAGES; the description table does not.
    const char* description = ::strerrordesc_np(errorNumber);
    // An error number without a description, for which strerrordesc_np gives null, reads as "error
    // N".
    return description != nullptr ? description : "error " + std::to_string(errorNumber);
}

int openRegularFile(const std::string& path, int flags, mode_t createMode, std::string& reason,
                    int* openError, off_t* size)
{
    if (openError != nullptr) {
        *openError = 0;
    }
    struct stat before {};
    // A name that does not exist passes, so O_CREAT can still create it. Only a name seen to be
    // something else is refused without being opened.
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        reason = S_ISDIR(before.st_mode) ? systemReason(EISDIR) : kNotARegularFile;
        return -1;
    }
    // O_NONBLOCK keeps the open itself from waiting on a FIFO or a device.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, createMode);
    if (fd < 0) {
        const int problem = errno;
        if (openError != nullptr) {
            *openError = problem;
        }
        struct stat info {};
        // Opening a FIFO for writing without a reader fails instead of blocking.
        if (problem == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            reason = kNotARegularFile;
        } else {
            reason = systemReason(problem);
        }
        return -1;
    }
    // The name may have changed between the look and the open: judge what was opened.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = systemReason(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? systemReason(EISDIR) : kNotARegularFile;
        ::close(fd);
        return -1;
    }
    if (size != nullptr) {
        *size = info.st_size;
    }
    return fd;
}

bool hasWriteBit(mode_t mode)
{
    return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool isSameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    // stat follows links. A name that cannot be looked up makes the answer false.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace quillrow
