// The system calls behind kelp/fileio.h, one set per platform
// (fileio_posix.cpp, fileio_win32.cpp). Each sets errno on failure.
#pragma once
#include <cstddef>
#include <string>

namespace kp_sys {

enum class OpenMode { kRead, kReadAppend, kCreateWrite };

int open_file(const std::string& path, OpenMode mode);  // a descriptor, or -1
long long write_some(int fd, const char* data, size_t n);  // bytes written, or -1
long long read_at(int fd, long long offset, char* out, size_t n);
bool truncate_to(int fd, long long size);
// Sets aside the blocks for n bytes at offset without changing the size;
// false only when the system says there is no room (errno set).
bool reserve(int fd, long long offset, size_t n);
bool file_status(int fd, long long& size, bool& regular);
bool close_file(int fd);
bool path_exists(const std::string& path);
bool is_directory(const std::string& path);
bool make_directory(const std::string& path);
bool remove_file(const std::string& path);
bool remove_directory(const std::string& path);

}  // namespace kp_sys
