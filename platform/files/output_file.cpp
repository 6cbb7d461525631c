/*
 * Writes go to a descriptor opened in one of three ways: a stream the program was given, a target
 * opened as it is, or a temporary file beside the target. A temporary takes the target's name only
 * in commit(), so until then a file already there keeps its old content. Leaving without commit()
 * ends in discard(), which removes the temporary or the file createNew() made. Errors reach the
 * caller as exceptions through fail(), which reads nothing from errno itself and must be handed
 * the code.
 */
#include "platform/files/output_file.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <random>
#include <utility>

#include "platform/host/host_files.hpp"

namespace quatro {

namespace {

// The descriptor a name stands for, when it names one the program was given.
std::optional<int> givenStream(const std::filesystem::path& file) {
    const std::u8string name = file.generic_u8string();
    if (name == u8"-" || name == u8"/dev/stdout") return 1;
    if (name == u8"/dev/stderr") return 2;
    for (const std::u8string_view folder : {u8"/dev/fd/", u8"/proc/self/fd/"}) {
        // A bare folder name has no number to parse and is left to be treated as a path.
        if (!name.starts_with(folder) || name.size() == folder.size()) continue;
        const auto* digits = reinterpret_cast<const char*>(name.data() + folder.size());
        const auto* end = reinterpret_cast<const char*>(name.data() + name.size());
        int descriptor = 0;
        const auto [past, error] = std::from_chars(digits, end, descriptor);
        // The whole rest must be a number that fits an int: "/dev/fd/3" gives 3, while
        // "/dev/fd/3x" stops before the x and is no stream.
        if (error == std::errc() && past == end) return descriptor;
    }
    return std::nullopt;
}

// The temporary name beside `file`: short whatever the length of the file's
// own (which may be the longest the folder allows), and still telling whose.
std::filesystem::path temporaryName(const std::filesystem::path& file, std::uint32_t random) {
    constexpr std::size_t nameBytesKept = 32;
    const std::u8string name = file.filename().u8string();
    // At most 1 + 32 + 6 + 6 = 45 bytes result: the dot, the kept part, ".part-" and six digits.
    std::size_t kept = std::min(name.size(), nameBytesKept);
    while (kept > 0 && kept < name.size() && (name[kept] & 0xC0) == 0x80) --kept;  // not inside a character
    std::u8string suffix = u8".part-";
    constexpr std::u8string_view digits = u8"0123456789abcdefghijklmnopqrstuvwxyz";
    constexpr auto base = static_cast<std::uint32_t>(digits.size());
    // Lowest digit first: 37 gives "110000". Six digits hold fewer values than 32 bits, so two
    // random numbers can share a name; createTemporary() then tries again.
    for (int digit = 0; digit < 6; ++digit, random /= base) suffix += digits[random % base];
    return file.parent_path() / (u8"." + name.substr(0, kept) + suffix);
}

// A name beside `file` that nothing has, created: the temporary file.
int createTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    std::random_device random;
    for (;;) {
        temporary = temporaryName(file, random());
        const int descriptor = createFile(temporary);
        // Only a name already taken is worth another try; any other error would come back each
        // time, so it goes to the caller in errno.
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path file, std::string_view what) : file_(std::move(file)), what_(what) {
    if (const std::optional<int> given = givenStream(file_)) {
        descriptor_ = duplicateStream(*given);
    } else {
        WriteTarget target;
        if (const int error = findWriteTarget(file_, target)) fail(error);
        target_ = target.path;
        if (target.kind == WriteTarget::Kind::other) {
            descriptor_ = openAsItIs(file_);
        } else {
            openTemporary(target.kind == WriteTarget::Kind::regular);
        }
    }
    // One check serves all three ways of opening, so nothing that could change errno may come
    // between a failed open and this line.
    if (descriptor_ < 0) fail(errno);
}

// Beside the file it replaces, which this user must be able to write, and
// with its mode and owner.
void OutputFile::openTemporary(bool replacing) {
    FileOwnership ownership;
    if (replacing) {
        // Asked before anything is created, so a refusal leaves no temporary behind.
        if (const int error = mayReplace(target_, ownership)) fail(error);
    }
    descriptor_ = createTemporary(target_, temporary_);
    if (descriptor_ < 0) return;
    replaces_ = replacing;
    if (replacing) takeOwnership(descriptor_, ownership);
}

bool OutputFile::createNew(const std::filesystem::path& file, std::string_view what, OutputFile& into) {
    const int descriptor = createFile(file);
    if (descriptor < 0 && errno == EEXIST) return false;
    OutputFile created;
    created.file_ = file;
    created.what_ = what;
    // Must come before exclusive_ is set: the throw destroys `created`, whose discard() would
    // otherwise remove a file this call did not make.
    if (descriptor < 0) created.fail(errno);
    created.descriptor_ = descriptor;
    created.exclusive_ = true;
    into = std::move(created);
    return true;
}

// Assignment starts with discard(), so the members need initial values that own nothing.
OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // What this object held uncommitted is given up; the source is then emptied so that its
        // destructor closes and removes nothing.
        discard();
        file_ = std::move(other.file_);
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, {});
        what_ = std::move(other.what_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        exclusive_ = std::exchange(other.exclusive_, false);
        replaces_ = std::exchange(other.replaces_, false);
        size_ = other.size_;
    }
    return *this;
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // A call may take only part of the bytes, so the loop goes on with the rest.
        const std::int64_t written = seekable() ? writeFile(descriptor_, bytes.data(), bytes.size())
                                                : writeStream(descriptor_, bytes.data(), bytes.size());
        if (written < 0) fail(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        size_ += written;
    }
}

// Overwrites at a given place and leaves size_ as it was, unlike write().
void OutputFile::writeAt(std::int64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::int64_t written = writeFileAt(descriptor_, bytes.data(), bytes.size(), offset);
        if (written < 0) fail(errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
}

void OutputFile::truncate(std::int64_t length) {
    if (truncateFile(descriptor_, length) != 0) fail(errno);
    size_ = length;
}

void OutputFile::commit() {
    // Closed before the rename, so that an error reported at closing keeps the target from being
    // replaced. descriptor_ is already -1 by then, and discard() cannot close it twice.
    const int closed = closeFile(std::exchange(descriptor_, -1));
    if (closed != 0 || (!temporary_.empty() && renameOver(temporary_, target_) != 0)) {
        // Saved first, since the calls in discard() may change errno.
        const int error = errno;
        discard();
        fail(error);
    }
    // From here the file is the caller's: with both marks cleared, the destructor removes nothing.
    temporary_.clear();
    exclusive_ = false;
}

void OutputFile::discard() {
    close();
    if (!temporary_.empty()) removeFile(std::exchange(temporary_, {}));
    if (exclusive_) removeFile(file_);
    exclusive_ = false;
}

void OutputFile::close() {
    if (descriptor_ >= 0) closeFile(std::exchange(descriptor_, -1));
}

// Never returns. An interrupted call (EINTR) gets its own exception type, so callers can tell a
// stop from a failure.
void OutputFile::fail(int error) const {
    const std::string message = file_.string() + ": cannot write " + what_ + ": " + std::strerror(error);
    if (error == EINTR) throw OutputStopped(message);
    throw OutputError(message);
}

}  // namespace quatro
