// File operations on POSIX: paths are bytes, UTF-8 or not.
#include "kelp/fileio_sys.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kp_sys {

int open_file(const std::string& path, OpenMode mode) {
    // With O_APPEND the system puts each write at the current end of the file, whatever was read
    // before it.
    int flags = mode == OpenMode::kRead         ? O_RDONLY
                : mode == OpenMode::kReadAppend ? O_RDWR | O_APPEND | O_CREAT
                                                : O_WRONLY | O_CREAT | O_TRUNC;
    // O_CLOEXEC keeps the descriptor from programs this process starts. The mode 0666 matters only
    // when a file is created, and the umask reduces it.
    return ::open(path.c_str(), flags | O_CLOEXEC, 0666);
}

// May take fewer than n bytes; KpFile::write_all loops over the rest.
long long write_some(int fd, const char* data, size_t n) { return ::write(fd, data, n); }

long long read_at(int fd, long long offset, char* out, size_t n) {
    return ::pread(fd, out, n, off_t(offset));
}

bool truncate_to(int fd, long long size) { return ::ftruncate(fd, off_t(size)) == 0; }

// A file system that cannot set room aside (EOPNOTSUPP and the like) leaves
// it to the write.
bool reserve(int fd, long long offset, size_t n) {
    // KEEP_SIZE leaves the file's length alone; otherwise appended data would land after the
    // reserved room. On false, errno still holds the reason for the caller to read.
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(offset), off_t(n)) == 0 || (errno != ENOSPC && errno != EDQUOT);
}

bool file_status(int fd, long long& size, bool& regular) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    size = (long long)st.st_size;
    regular = S_ISREG(st.st_mode);
    return true;
}

bool close_file(int fd) { return ::close(fd) == 0; }

// lstat does not follow links, so a link whose target is gone still counts as something at the
// path.
bool path_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// stat follows links, so a link to a directory passes as one and kp_make_parent_dirs does not try
// to make it.
bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_directory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool remove_directory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

}  // namespace kp_sys
