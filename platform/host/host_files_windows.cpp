#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/host/host_files.hpp"

namespace quatro {

namespace {

// Windows names files by their wide names; its descriptors are binary or not.
constexpr int writeFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;

// In pieces that the count of bytes of _write holds.
unsigned piece(std::size_t count) { return static_cast<unsigned>(std::min<std::size_t>(count, 1U << 30)); }

}  // namespace

// No links here to follow: a regular file, a name not taken, or a device.
int findWriteTarget(const std::filesystem::path& name, WriteTarget& target) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        target = {WriteTarget::Kind::missing, name};
        return 0;
    }
    if (error) return error.value();
    std::filesystem::path file = std::filesystem::canonical(name, error);
    const bool regular = status.type() == std::filesystem::file_type::regular && !error;
    target = regular ? WriteTarget{WriteTarget::Kind::regular, file} : WriteTarget{WriteTarget::Kind::other, name};
    return 0;
}

int mayReplace(const std::filesystem::path& file, FileOwnership&) {
    constexpr int writable = 2;
    return ::_waccess(file.c_str(), writable) == 0 ? 0 : errno;
}

// A file's owner and rights come from its folder.
void takeOwnership(int, const FileOwnership&) {}

int createFile(const std::filesystem::path& file) {
    return ::_wopen(file.c_str(), writeFlags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
}

int openAsItIs(const std::filesystem::path& file) { return ::_wopen(file.c_str(), writeFlags); }

int duplicateStream(int given) { return ::_dup(given); }

std::int64_t writeFile(int descriptor, const char* bytes, std::size_t count) {
    return ::_write(descriptor, bytes, piece(count));
}

// At `offset`, the file's position kept.
std::int64_t writeFileAt(int descriptor, const char* bytes, std::size_t count, std::int64_t offset) {
    const std::int64_t position = ::_lseeki64(descriptor, 0, SEEK_CUR);
    if (position < 0 || ::_lseeki64(descriptor, offset, SEEK_SET) < 0) return -1;
    const int written = ::_write(descriptor, bytes, piece(count));
    const int error = errno;
    ::_lseeki64(descriptor, position, SEEK_SET);
    errno = error;
    return written;
}

std::int64_t writeStream(int descriptor, const char* bytes, std::size_t count) {
    return writeFile(descriptor, bytes, count);
}

int truncateFile(int descriptor, std::int64_t length) {
    return ::_chsize_s(descriptor, length) == 0 && ::_lseeki64(descriptor, length, SEEK_SET) >= 0 ? 0 : -1;
}

int closeFile(int descriptor) { return ::_close(descriptor); }

// Over a file that is there, as POSIX does.
int renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
    errno = EACCES;
    return -1;
}

void removeFile(const std::filesystem::path& file) { ::_wunlink(file.c_str()); }

std::FILE* openToRead(const std::filesystem::path& file) { return ::_wfopen(file.c_str(), L"rb"); }

}  // namespace quatro
