#include "platform/files/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace quatro {

namespace {

#ifdef _WIN32
// Windows names files by their wide names; its descriptors are binary or not.
constexpr int writeFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;
constexpr int newFileMode = _S_IREAD | _S_IWRITE;
using ssize_t = long long;

int openPath(const std::filesystem::path& file, int flags, int mode = 0) { return ::_wopen(file.c_str(), flags, mode); }
int getpid() { return ::_getpid(); }
// write, in pieces that its count of bytes holds.
ssize_t writeBytes(int descriptor, const char* bytes, std::size_t count) {
    return ::_write(descriptor, bytes, static_cast<unsigned>(std::min<std::size_t>(count, 1U << 30)));
}

// pwrite: at `offset`, the file's position kept.
ssize_t pwrite(int descriptor, const char* bytes, std::size_t count, std::int64_t offset) {
    const std::int64_t position = ::_lseeki64(descriptor, 0, SEEK_CUR);
    if (position < 0 || ::_lseeki64(descriptor, offset, SEEK_SET) < 0) return -1;
    const int written = ::_write(descriptor, bytes, static_cast<unsigned>(count));
    const int error = errno;
    ::_lseeki64(descriptor, position, SEEK_SET);
    errno = error;
    return written;
}

int ftruncate(int descriptor, std::int64_t length) { return ::_chsize_s(descriptor, length) == 0 ? 0 : -1; }
std::int64_t lseek(int descriptor, std::int64_t offset, int whence) { return ::_lseeki64(descriptor, offset, whence); }

// rename over a file that is there, as POSIX does.
int renamePath(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
    errno = EACCES;
    return -1;
}
void unlinkPath(const std::filesystem::path& file) { ::_wunlink(file.c_str()); }
#else
constexpr int writeFlags = O_WRONLY | O_CLOEXEC;
constexpr mode_t newFileMode = 0666;  // less the umask, as any program's files

int openPath(const std::filesystem::path& file, int flags, mode_t mode = 0) {
    return ::open(file.c_str(), flags, mode);
}
int renamePath(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str());
}
void unlinkPath(const std::filesystem::path& file) { ::unlink(file.c_str()); }
ssize_t writeBytes(int descriptor, const char* bytes, std::size_t count) { return ::write(descriptor, bytes, count); }
#endif

// A name beside `file` that nothing has, created: the temporary file.
int createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = file;
        temporary += ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int descriptor = openPath(temporary, writeFlags | O_CREAT | O_EXCL, newFileMode);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path file, std::string_view what) : file_(std::move(file)), what_(what) {
    if (replaceable(file_, target_)) {
        descriptor_ = createTemporary(target_, temporary_);
    } else {
        descriptor_ = openPath(file_, writeFlags);
    }
    if (descriptor_ < 0) fail(errno);
}

// Whether the file can be written beside and renamed into place: a regular
// file that a path without links leads to (`target`), or a name not taken.
// Through a link the file it leads to is replaced, and the link stays;
// anything else (a pipe, a device, a link to nowhere, a file open but
// deleted, as /dev/stdout may be) is written to as it is.
bool OutputFile::replaceable(const std::filesystem::path& file, std::filesystem::path& target) const {
#ifdef _WIN32
    // No links or deleted open files here: a regular file, or a name not taken.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        target = file;
        return true;
    }
    if (error) fail(error.value());
    target = std::filesystem::canonical(file, error);
    return status.type() == std::filesystem::file_type::regular && !error;
#else
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno != ENOENT) fail(errno);
        target = file;
        return ::lstat(file.c_str(), &status) != 0;
    }
    std::error_code error;
    target = std::filesystem::canonical(file, error);
    struct stat resolved {};
    return S_ISREG(status.st_mode) && !error && ::stat(target.c_str(), &resolved) == 0 &&
           resolved.st_dev == status.st_dev && resolved.st_ino == status.st_ino;
#endif
}

bool OutputFile::createNew(const std::filesystem::path& file, std::string_view what, OutputFile& into) {
    const int descriptor = openPath(file, writeFlags | O_CREAT | O_EXCL, newFileMode);
    if (descriptor < 0 && errno == EEXIST) return false;
    OutputFile created;
    created.file_ = file;
    created.what_ = what;
    if (descriptor < 0) created.fail(errno);
    created.descriptor_ = descriptor;
    created.exclusive_ = true;
    into = std::move(created);
    return true;
}

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        discard();
        file_ = std::move(other.file_);
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, {});
        what_ = std::move(other.what_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        exclusive_ = std::exchange(other.exclusive_, false);
        size_ = other.size_;
    }
    return *this;
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = writeBytes(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        size_ += written;
    }
}

void OutputFile::writeAt(std::int64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = pwrite(descriptor_, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
}

void OutputFile::truncate(std::int64_t length) {
    if (ftruncate(descriptor_, length) != 0 || lseek(descriptor_, length, SEEK_SET) < 0) fail(errno);
    size_ = length;
}

void OutputFile::commit() {
    const int closed = ::close(std::exchange(descriptor_, -1));
    if (closed != 0 || (!temporary_.empty() && renamePath(temporary_, target_) != 0)) {
        const int error = errno;
        discard();
        fail(error);
    }
    temporary_.clear();
    exclusive_ = false;
}

void OutputFile::discard() {
    close();
    if (!temporary_.empty()) unlinkPath(std::exchange(temporary_, {}));
    if (exclusive_) unlinkPath(file_);
    exclusive_ = false;
}

void OutputFile::close() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

void OutputFile::fail(int error) const {
    throw OutputError(file_.string() + ": cannot write " + what_ + ": " + std::strerror(error));
}

}  // namespace quatro
