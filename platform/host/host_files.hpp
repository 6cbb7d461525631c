#pragma once

// The system's calls under OutputFile: descriptors, names and what they lead
// to. Each returns -1 (or an error number) and leaves the system's reason in
// errno when it fails; EINTR means that a stop signal cut a wait short (see
// waitToWrite), never that a call should be tried again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace quatro {

// What writing to a name reaches.
struct WriteTarget {
    enum class Kind {
        missing,  // nothing yet: a new file at `path`
        regular,  // a file to replace at `path`
        other,    // a pipe, a device, a file that only an open descriptor
                  // reaches (/proc/self/fd/N of one deleted): written as it
                  // is, through the name
    };
    Kind kind = Kind::missing;
    std::filesystem::path path;  // past the links the name leads through
};

// 0, or the system's error number (ELOOP for a loop of links).
int findWriteTarget(const std::filesystem::path& name, WriteTarget& target);

// What a file that replaces another keeps of it: its mode and owner, where
// the system has them.
struct FileOwnership {
    unsigned mode = 0;
    std::int64_t user = -1;
    std::int64_t group = -1;
};

// 0 when this user may write the regular file `file`, as the shell would
// (the error number else: EACCES for a read-only file), and its ownership.
int mayReplace(const std::filesystem::path& file, FileOwnership& ownership);

// Gives the new file open at `descriptor` the ownership of the one it is to
// replace, as far as this user may: the owner needs the right to give it
// (root), the set-user and set-group bits go without it.
void takeOwnership(int descriptor, const FileOwnership& ownership);

// A new file at `file`, for writing; fails with EEXIST when anything has the name.
int createFile(const std::filesystem::path& file);

// `file` as it is, for writing, from its current position. A FIFO that
// nobody reads yet is waited on until someone does, or a stop signal comes.
int openAsItIs(const std::filesystem::path& file);

// The descriptor the program was given as `given` (1 for standard output),
// as another descriptor of the same open file: its position and its way of
// writing (appending or not) are shared.
int duplicateStream(int given);

// Some of `count` bytes, into a file of the program's own or over what it
// wrote at `offset`; how many were written.
std::int64_t writeFile(int descriptor, const char* bytes, std::size_t count);
std::int64_t writeFileAt(int descriptor, const char* bytes, std::size_t count, std::int64_t offset);

// Some of `count` bytes, into a stream (a pipe, a terminal, a device) that
// may be slow to take them: no more than it takes without waiting once
// waitToWrite says it can, so that a stop signal is never lost in a write.
std::int64_t writeStream(int descriptor, const char* bytes, std::size_t count);

// Cuts the file back to `length` bytes and writes on from there.
int truncateFile(int descriptor, std::int64_t length);

int closeFile(int descriptor);

// Puts `from` in the place of `to`, over a file that is there.
int renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

void removeFile(const std::filesystem::path& file);

// `file` for reading its bytes through C's stdio, its name as the system
// spells it (wide on Windows); null when it cannot be opened.
std::FILE* openToRead(const std::filesystem::path& file);

}  // namespace quatro
