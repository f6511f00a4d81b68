#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace quillrow {

namespace {

std::string failure(const char* what, const std::string& path, int errorNumber)
{
    return std::string(what) + " " + path + ": " + std::strerror(errorNumber);
}

// The folder that holds path, as the file system sees it: only '/' separates folders here.
std::string containingFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

// Writes every byte, retrying short writes and interruptions. Returns 0 or an errno value.
int writeAll(int fd, const std::string& data)
{
    const char* next = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

// The process's file-creation mask. Linux reports it in /proc without changing it; the
// umask() round trip is the fallback.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Saving through a symbolic link updates the file it points to and keeps the link.
std::string resolvedTarget(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return path; // a dangling link is replaced like any other name
    }
    return resolved;
}

} // namespace

bool replaceFile(const std::string& path, const std::string& data, std::string& error)
{
    const std::string target = resolvedTarget(path);

    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode)) {
        error = failure("Cannot save", path, EISDIR);
        return false;
    }
    // Renaming would replace a file that the user may not write to; refuse as a plain
    // write would.
    if (replacing && ::access(target.c_str(), W_OK) != 0) {
        error = failure("Cannot save", path, errno);
        return false;
    }

    std::string temporary = containingFolder(target) + "/.quillrow-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = failure("Cannot save", path, errno);
        return false;
    }

    int problem = writeAll(fd, data);
    if (problem == 0) {
        if (replacing) {
            // Best effort: only root may give the file back to another owner.
            [[maybe_unused]] const int owned = ::fchown(fd, existing.st_uid, existing.st_gid);
        }
        const mode_t mode = replacing ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
        if (::fchmod(fd, mode) != 0) {
            problem = errno;
        }
    }
    if (problem == 0 && ::fsync(fd) != 0) {
        problem = errno;
    }
    if (::close(fd) != 0 && problem == 0) {
        problem = errno;
    }
    if (problem == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        problem = errno;
    }
    if (problem != 0) {
        ::unlink(temporary.c_str());
        error = failure("Cannot save", path, problem);
        return false;
    }

    // Make the rename itself durable; the new file is complete either way.
    const int folder = ::open(containingFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool appendToFile(const std::string& path, const std::string& data, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = failure("Cannot append to", path, errno);
        return false;
    }
    int problem = writeAll(fd, data);
    if (::close(fd) != 0 && problem == 0) {
        problem = errno;
    }
    if (problem != 0) {
        error = failure("Cannot append to", path, problem);
        return false;
    }
    return true;
}

} // namespace quillrow
