// The system calls behind kelp/fileio.h, one set per platform
// (fileio_posix.cpp, fileio_win32.cpp). Each sets errno on failure.
#pragma once
#include <cstddef>
#include <string>

namespace kp_sys {

// kRead never waits (a FIFO without a writer opens at once); kCreateNew
// fails when anything is at the path.
enum class OpenMode { kRead, kReadAppend, kCreateWrite, kCreateNew };

int open_file(const std::string& path, OpenMode mode);  // a descriptor, or -1
long long write_some(int fd, const char* data, size_t n);  // bytes written, or -1
// The whole text to standard output, line ends as the platform writes
// them; false with errno set when any of it could not be written.
bool write_stdout(const char* text, size_t n);
long long read_at(int fd, long long offset, char* out, size_t n);
bool truncate_to(int fd, long long size);
// Sets aside the blocks for n bytes at offset without changing the size;
// false only when the system says there is no room (errno set).
bool reserve(int fd, long long offset, size_t n);
bool file_status(int fd, long long& size, bool& regular);
bool close_file(int fd);
// Whether `path` (its links followed) is the file open as `fd`; true when
// the system cannot tell.
bool names_file(int fd, const std::string& path);
bool path_exists(const std::string& path);
bool is_directory(const std::string& path);
// A device, a FIFO or a socket at the path itself.
bool is_special(const std::string& path);
bool make_directory(const std::string& path);
bool remove_file(const std::string& path);
bool remove_directory(const std::string& path);
// Gives the file open as `fd` the permissions of the regular file at
// `path`, if one is there, so that a file put in its place keeps them.
void take_permissions(int fd, const std::string& path);
// Puts `from` in the place of `to`, replacing what is there (a link itself,
// not the file it names).
bool rename_over(const std::string& from, const std::string& to);
// Why the system would not take `path` as the file it names (a device name,
// a level it would change); empty when it would.
std::string name_refusal(const std::string& path);
// Why a symbolic link at `path` must not be followed; empty when it may
// (or is no link).
std::string link_refusal(const std::string& path);

}  // namespace kp_sys
