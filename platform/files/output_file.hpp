#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quatro {

// A write that failed; its message names the file, what was written and the
// system's reason: "x.png: cannot write the picture: No space left on device".
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open or a write that waited on a stream (a FIFO nobody reads, a pipe
// nobody empties) given up once a stop signal came: the stop itself, not a
// failure of the file (see stoppedStatus).
class OutputStopped : public OutputError {
public:
    using OutputError::OutputError;
};

// A file the program writes, without harm to what was there before. A
// regular file, or a name not yet taken, is written under a short temporary
// name in the same folder (".NAME.part-XXXXXX") and renamed into place by
// commit(); until then nothing at the name changes, and a file not committed
// removes only its temporary one. Through a link, the file the links lead to
// is replaced, and keeps its mode and owner; a file this user may not write
// is refused, as the shell refuses it. Anything else (a pipe, a terminal, a
// device) is written to as it is, from its current position, and never
// removed or truncated; so is a descriptor the program was given, named "-"
// or /dev/stdout (standard output), /dev/stderr, /dev/fd/N or
// /proc/self/fd/N: its position and appending are shared with whatever else
// writes to it.
class OutputFile {
public:
    // `what` names the contents in messages: "the picture". Throws OutputError.
    OutputFile(std::filesystem::path file, std::string_view what);
    // Takes `file` only if nothing has the name, even a moment before; false
    // (and nothing created) when something has. Throws OutputError.
    static bool createNew(const std::filesystem::path& file, std::string_view what, OutputFile& into);
    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile();

    // False when written as a stream: what is written stays written.
    bool seekable() const { return !temporary_.empty() || exclusive_; }
    // Whether commit() puts it in the place of a file that was there.
    bool replaces() const { return replaces_; }
    // The bytes written so far.
    std::int64_t size() const { return size_; }
    const std::filesystem::path& file() const { return file_; }

    // The whole of `bytes`, with one call to the system when it takes them
    // at once. Throws OutputError; the bytes of a failed write may be part written.
    void write(std::string_view bytes);
    // Over what was written at `offset` (seekable files only). Throws OutputError.
    void writeAt(std::int64_t offset, std::string_view bytes);
    // Cuts the file back to `length` bytes (seekable files only). Throws OutputError.
    void truncate(std::int64_t length);
    // Closes the file and puts it in place. Throws OutputError, and then
    // removes what it wrote.
    void commit();
    // Closes the file and removes what this run wrote of it.
    void discard();

private:
    void openTemporary(bool replacing);
    [[noreturn]] void fail(int error) const;
    void close();

    std::filesystem::path file_;       // as given, for messages
    std::filesystem::path target_;     // the name the file ends up with, past any link
    std::filesystem::path temporary_;  // where it is written until commit; empty: at file_ itself
    std::string what_;
    int descriptor_ = -1;
    bool exclusive_ = false;  // created at file_ itself, by createNew
    bool replaces_ = false;
    std::int64_t size_ = 0;
};

}  // namespace quatro
