#pragma once

// For readers that take a path: the fuzzer's input as a file that lives only in memory
// (memfd_create), reached through /proc/self/fd/N. One per process, rewritten for each
// input, so nothing is left on disk and nothing grows.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace quillrow::fuzz {

inline const std::string& memoryFile(const std::uint8_t* data, std::size_t size)
{
    static const int fd = [] {
        const int made = ::memfd_create("quillrow-fuzz", MFD_CLOEXEC);
        if (made < 0) {
            std::abort();
        }
        return made;
    }();
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (::ftruncate(fd, 0) != 0) {
        std::abort();
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (wrote <= 0) {
            std::abort();
        }
        done += static_cast<std::size_t>(wrote);
    }
    return path;
}

// Stops the run when an invariant of a reader's result is broken.
inline void require(bool holds)
{
    if (!holds) {
        __builtin_trap();
    }
}

} // namespace quillrow::fuzz
