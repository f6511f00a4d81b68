#include "files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "files/RegularFile.h"

namespace quillrow {

namespace {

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

// The file that saving to path writes. Saving through a symbolic link updates the file
// it points to and keeps the link, also when that file does not exist yet. False with
// problem set for a loop of links or a link that cannot be read. foreignLink becomes the
// first link on the way that does not belong to the user who runs the program, if any.
bool resolveTarget(const std::string& path, std::string& target, int& problem, std::string& foreignLink)
{
    constexpr int kMostLinks = 40; // as the system follows them
    std::string current = path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        if (info.st_uid != ::geteuid() && foreignLink.empty()) {
            foreignLink = current;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size()) {
            problem = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<size_t>(length));
        // A relative link leads from the folder that holds it; the system resolves any
        // ".." in it, not the text.
        current = link.front() == '/' ? link : containingFolder(current) + "/" + link;
    }
    problem = ELOOP;
    return false;
}

// Whether the folder that would hold a new file at path has no write bit for anyone.
bool inReadOnlyFolder(const std::string& path)
{
    struct stat folder {};
    return ::stat(containingFolder(path).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
           !hasWriteBit(folder.st_mode);
}

// Why a whole-file write may not replace or create target (existing holds its stat when
// it exists), or "" when it may. A name that is a FIFO or a device is never replaced by a
// regular file; a file or folder without a write bit stays read-only for root too.
std::string replaceRefusal(const std::string& target, const struct stat* existing)
{
    if (existing != nullptr) {
        if (S_ISDIR(existing->st_mode)) {
            return systemReason(EISDIR);
        }
        if (!S_ISREG(existing->st_mode)) {
            return kNotARegularFile;
        }
        if (!hasWriteBit(existing->st_mode)) {
            return systemReason(EACCES);
        }
        // Renaming would replace a file that the user may not write to; refuse as a plain
        // write would.
        if (::access(target.c_str(), W_OK) != 0) {
            return systemReason(errno);
        }
    }
    if (inReadOnlyFolder(target)) {
        return systemReason(EACCES);
    }
    return {};
}

} // namespace

Outcome<> replaceFile(const std::string& path, const std::string& data, LinksAtPath links)
{
    std::string target;
    int linkProblem = 0;
    std::string foreignLink;
    if (!resolveTarget(path, target, linkProblem, foreignLink)) {
        return cannotSave(path, systemReason(linkProblem));
    }
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (links == LinksAtPath::FollowOwnOnly && target != path) {
        if (!foreignLink.empty()) {
            return cannotSave(
                path, "the symbolic link " + foreignLink +
                          " belongs to another user; it and the file it leads to were left as they are");
        }
        if (replacing && existing.st_uid != ::geteuid()) {
            return cannotSave(path,
                              "it is a symbolic link to " + target +
                                  ", a file of another user; the link and the file were left as they are");
        }
    }
    const std::string refusal = replaceRefusal(target, replacing ? &existing : nullptr);
    if (!refusal.empty()) {
        return cannotSave(path, refusal);
    }

    std::string temporary = containingFolder(target) + "/.quillrow-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return cannotSave(path, systemReason(errno));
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
        return cannotSave(path, systemReason(problem));
    }

    // Make the rename itself durable; the new file is complete either way.
    const int folder = ::open(containingFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

Outcome<> appendToFile(const std::string& path, const std::string& data)
{
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    const bool readOnly =
        existed ? S_ISREG(before.st_mode) && !hasWriteBit(before.st_mode) : inReadOnlyFolder(path);
    if (readOnly) {
        return cannotAppendTo(path, systemReason(EACCES));
    }

    // Only a file made by this call may be removed again: O_EXCL makes sure that it is
    // that file (it refuses a name that exists by then, a dangling link included).
    std::string reason;
    bool created = true;
    int openError = 0;
    int fd = openRegularFile(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, 0666, reason, &openError);
    if (fd < 0 && openError == EEXIST) {
        created = false;
        fd = openRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, 0666, reason);
    }
    if (fd < 0) {
        return cannotAppendTo(path, reason);
    }
    struct stat opened {};
    const off_t size = ::fstat(fd, &opened) == 0 ? opened.st_size : 0;

    int problem = writeAll(fd, data);
    if (problem == 0 && ::fsync(fd) != 0) {
        problem = errno;
    }
    if (problem != 0) {
        // A block cut short would corrupt the file: give it back what it held.
        if (created) {
            ::unlink(path.c_str());
        } else {
            [[maybe_unused]] const int truncated = ::ftruncate(fd, size);
        }
    }
    if (::close(fd) != 0 && problem == 0) {
        problem = errno;
    }
    if (problem != 0) {
        return cannotAppendTo(path, systemReason(problem));
    }
    return {};
}

} // namespace quillrow
