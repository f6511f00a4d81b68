#pragma once

#include <string>

#include "core/Outcome.h"

namespace quillrow {

// How replaceFile treats a symbolic link at the path it writes.
enum class LinksAtPath {
    // The file the links lead to is written and the links stay: a name the user chose.
    Follow,
    // The same, only while every link on the way and the file they lead to (when it
    // exists) belong to the user who runs the program: a file written without asking
    // anyone (the settings) must not become a way to replace another user's file, as root
    // could.
    FollowOwnOnly,
};

// Writes data to a temporary file beside path and renames it over path only once it is
// complete and flushed, so a failed write leaves the old file as it was. Refuses a path
// that is a folder, a FIFO or a device, and a file or folder without any write bit
// (whoever runs the program); with LinksAtPath::FollowOwnOnly, a link of another user or
// one that leads to another user's file, leaving both as they are. Fails with
// "Cannot save <path>: <reason>".
Outcome<> replaceFile(const std::string& path, const std::string& data,
                      LinksAtPath links = LinksAtPath::Follow);

// Appends data to path, creating it when missing, without blocking on a FIFO. Refuses
// what is not a regular file and read-only files as replaceFile does. When the write
// fails part way the file is cut back to what it held (a file it created is removed).
// Fails with "Cannot append to <path>: <reason>".
Outcome<> appendToFile(const std::string& path, const std::string& data);

} // namespace quillrow
