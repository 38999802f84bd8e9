// File operations on POSIX: paths are bytes, UTF-8 or not.
#include "kelp/fileio_sys.h"

#include <errno.h>
#include <stdio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kp_sys {

int open_file(const std::string& path, OpenMode mode) {
    int flags = mode == OpenMode::kRead          ? O_RDONLY | O_NONBLOCK
                : mode == OpenMode::kReadAppend  ? O_RDWR | O_APPEND | O_CREAT
                : mode == OpenMode::kCreateWrite ? O_WRONLY | O_CREAT | O_TRUNC
                                                 : O_WRONLY | O_CREAT | O_EXCL;
    return ::open(path.c_str(), flags | O_CLOEXEC, 0666);
}

// May take fewer than n bytes; KpFile::write_all loops over the rest.
long long write_some(int fd, const char* data, size_t n) { return ::write(fd, data, n); }

// In one write after what stdio holds, as on Windows: a terminal's line
// buffering would otherwise decide how a frame is cut.
bool write_stdout(const char* text, size_t n) {
    if (::fflush(stdout) != 0) return false;
    for (size_t done = 0; done < n;) {
        long long r = write_some(STDOUT_FILENO, text + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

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

bool names_file(int fd, const std::string& path) {
    struct stat open_one {}, named {};
    if (::fstat(fd, &open_one) != 0) return true;
    return ::stat(path.c_str(), &named) == 0 && named.st_dev == open_one.st_dev && named.st_ino == open_one.st_ino;
}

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

bool is_special(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 &&
           (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

bool make_directory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool remove_directory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

void take_permissions(int fd, const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
}

bool rename_over(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

std::string name_refusal(const std::string&) { return ""; }

// The rule of the kernel's protected_symlinks, for machines that have it
// off: in a sticky, world-writable directory (/tmp) a link is followed only
// when it is the follower's own or the directory owner's, so that no other
// user can point the program's writes at a file of its choosing.
std::string link_refusal(const std::string& path) {
    struct stat link {}, dir {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return "";
    size_t slash = path.find_last_of('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(parent.c_str(), &dir) != 0) return "";
    bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    if (!shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid) return "";
    return "a symbolic link of another user in a sticky, world-writable directory; not followed";
}

}  // namespace kp_sys
