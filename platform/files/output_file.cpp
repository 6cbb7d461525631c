#include "platform/files/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quatro {

namespace {

constexpr int writeFlags = O_WRONLY | O_CLOEXEC;
constexpr mode_t newFileMode = 0666;  // less the umask, as any program's files

// A name beside `file` that nothing has, created: the temporary file.
int createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = file;
        temporary += ".part-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        const int descriptor = ::open(temporary.c_str(), writeFlags | O_CREAT | O_EXCL, newFileMode);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path file, std::string_view what) : file_(std::move(file)), what_(what) {
    if (replaceable(file_, target_)) {
        descriptor_ = createTemporary(target_, temporary_);
    } else {
        descriptor_ = ::open(file_.c_str(), writeFlags);
    }
    if (descriptor_ < 0) fail(errno);
}

// Whether the file can be written beside and renamed into place: a regular
// file that a path without links leads to (`target`), or a name not taken.
// Through a link the file it leads to is replaced, and the link stays;
// anything else (a pipe, a device, a link to nowhere, a file open but
// deleted, as /dev/stdout may be) is written to as it is.
bool OutputFile::replaceable(const std::filesystem::path& file, std::filesystem::path& target) const {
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
}

bool OutputFile::createNew(const std::filesystem::path& file, std::string_view what, OutputFile& into) {
    const int descriptor = ::open(file.c_str(), writeFlags | O_CREAT | O_EXCL, newFileMode);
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
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        size_ += written;
    }
}

void OutputFile::writeAt(std::int64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(descriptor_, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
}

void OutputFile::truncate(std::int64_t length) {
    if (::ftruncate(descriptor_, length) != 0 || ::lseek(descriptor_, length, SEEK_SET) < 0) fail(errno);
    size_ = length;
}

void OutputFile::commit() {
    const int closed = ::close(std::exchange(descriptor_, -1));
    if (closed != 0 || (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)) {
        const int error = errno;
        discard();
        fail(error);
    }
    temporary_.clear();
    exclusive_ = false;
}

void OutputFile::discard() {
    close();
    if (!temporary_.empty()) ::unlink(std::exchange(temporary_, {}).c_str());
    if (exclusive_) ::unlink(file_.c_str());
    exclusive_ = false;
}

void OutputFile::close() {
    if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}

void OutputFile::fail(int error) const {
    throw OutputError(file_.string() + ": cannot write " + what_ + ": " + std::strerror(error));
}

}  // namespace quatro
