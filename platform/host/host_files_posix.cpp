#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <system_error>

#include "platform/host/host_files.hpp"
#include "platform/host/host_signals.hpp"

namespace quatro {

namespace {

constexpr int writeFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY;

// As the kernel counts links before it gives up on a path with ELOOP.
constexpr int mostLinks = 40;

// How often a FIFO is looked at for a reader while nobody reads it.
constexpr int readerLook = 50;  // milliseconds

// The end of the chain of links from `name`, and whether anything is there.
int followLinks(const std::filesystem::path& name, std::filesystem::path& end, struct stat& status, bool& found) {
    end = name;
    for (int links = 0;; ++links) {
        found = ::lstat(end.c_str(), &status) == 0;
        if (!found) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode)) return 0;
        if (links == mostLinks) return ELOOP;
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(end, error);
        if (error) return error.value();
        end = end.parent_path() / next;  // an absolute `next` stands alone
    }
}

// Keeps errno across the calls that look into a failure.
int failWith(int error) {
    errno = error;
    return -1;
}

}  // namespace

int findWriteTarget(const std::filesystem::path& name, WriteTarget& target) {
    std::filesystem::path end;
    struct stat atEnd {};
    bool found = false;
    if (const int error = followLinks(name, end, atEnd, found)) return error;
    struct stat reached {};
    if (::stat(name.c_str(), &reached) != 0) {
        if (errno != ENOENT || found) return errno;
        target = {WriteTarget::Kind::missing, end};
        return 0;
    }
    // The name reaches a file that the chain's end is not when only an open
    // descriptor reaches it (/proc/self/fd/N of a file deleted, or of a pipe).
    const bool atTheEnd = found && atEnd.st_dev == reached.st_dev && atEnd.st_ino == reached.st_ino;
    if (atTheEnd && S_ISREG(reached.st_mode)) {
        target = {WriteTarget::Kind::regular, end};
    } else {
        target = {WriteTarget::Kind::other, name};
    }
    return 0;
}

int mayReplace(const std::filesystem::path& file, FileOwnership& ownership) {
    struct stat status {};
    if (::access(file.c_str(), W_OK) != 0 || ::stat(file.c_str(), &status) != 0) return errno;
    ownership = {status.st_mode & 07777, status.st_uid, status.st_gid};
    return 0;
}

void takeOwnership(int descriptor, const FileOwnership& ownership) {
    // fchown first, as it drops the set-user and set-group bits.
    const bool owned =
        ::fchown(descriptor, static_cast<uid_t>(ownership.user), static_cast<gid_t>(ownership.group)) == 0;
    const mode_t mode = owned ? ownership.mode : ownership.mode & ~mode_t{S_ISUID | S_ISGID};
    if (::fchmod(descriptor, mode) != 0) {
        // The new file keeps the mode it was made with.
    }
}

// Less the umask, as any program's files.
int createFile(const std::filesystem::path& file) { return ::open(file.c_str(), writeFlags | O_CREAT | O_EXCL, 0666); }

int openAsItIs(const std::filesystem::path& file) {
    for (;;) {
        const int descriptor = ::open(file.c_str(), writeFlags | O_NONBLOCK);
        if (descriptor >= 0) {
            // Its writes wait as a stream's do, in writeStream.
            if (fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) == 0) return descriptor;
            const int error = errno;
            ::close(descriptor);
            return failWith(error);
        }
        // ENXIO: a FIFO that nobody reads yet; from anything else, its own reason.
        const int error = errno;
        struct stat status {};
        if (error != ENXIO || ::stat(file.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) return failWith(error);
        if (waitForStop(readerLook)) return failWith(EINTR);
    }
}

int duplicateStream(int given) { return fcntl(given, F_DUPFD_CLOEXEC, 0); }

std::int64_t writeFile(int descriptor, const char* bytes, std::size_t count) {
    for (;;) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written >= 0 || errno != EINTR) return written;
    }
}

std::int64_t writeFileAt(int descriptor, const char* bytes, std::size_t count, std::int64_t offset) {
    for (;;) {
        const ssize_t written = ::pwrite(descriptor, bytes, count, offset);
        if (written >= 0 || errno != EINTR) return written;
    }
}

std::int64_t writeStream(int descriptor, const char* bytes, std::size_t count) {
    for (;;) {
        if (!waitToWrite(descriptor)) return failWith(EINTR);
        // What a pipe with room takes at once.
        const ssize_t written = ::write(descriptor, bytes, std::min<std::size_t>(count, PIPE_BUF));
        if (written >= 0 || (errno != EINTR && errno != EAGAIN)) return written;
    }
}

int truncateFile(int descriptor, std::int64_t length) {
    return ::ftruncate(descriptor, length) == 0 && ::lseek(descriptor, length, SEEK_SET) >= 0 ? 0 : -1;
}

int closeFile(int descriptor) { return ::close(descriptor); }

int renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str());
}

void removeFile(const std::filesystem::path& file) { ::unlink(file.c_str()); }

std::FILE* openToRead(const std::filesystem::path& file) { return std::fopen(file.c_str(), "rb"); }

}  // namespace quatro
