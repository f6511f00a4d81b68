#pragma once

#include <sys/types.h>

#include <string>

namespace quillrow {

// The reason given for a name that is a FIFO, a device or a socket where a file is expected.
inline constexpr const char* kNotARegularFile = "not a regular file";

// The system's reason for an error number, always in English like the rest of the
// program's messages, whatever language the locale would translate it into.
std::string systemReason(int errorNumber);

// Opens path with the flags of open(2) (O_CLOEXEC is added) without ever blocking on a
// FIFO or a device, and keeps it open only when it is a regular file. Returns the
// descriptor, or -1 with reason set: the system's reason ("No such file or directory",
// "Is a directory", ...) or kNotARegularFile, and with *openError, when given, set to the
// error number of a failed open (else 0). *size, when given, gets the file's size as it was
// opened. The descriptor keeps O_NONBLOCK, which changes nothing on a regular file (reads
// and writes of one never wait for a device); clearing it would cost two system calls a file.
// Nothing is opened that is known beforehand not to be a regular file, since merely
// opening some devices acts on them (a serial port resets what hangs on it).
int openRegularFile(const std::string& path, int flags, mode_t createMode, std::string& reason,
                    int* openError = nullptr, off_t* size = nullptr);

// Whether the mode bits let anyone write: a file or folder without a single write bit is
// read-only for every user, root included (root passes every access() check).
bool hasWriteBit(mode_t mode);

// Whether both names lead to one existing file (the same device and inode), however each
// is spelt and through whatever links: writing one would overwrite the other.
bool isSameFile(const std::string& a, const std::string& b);

} // namespace quillrow
