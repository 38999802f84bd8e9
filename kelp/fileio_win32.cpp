// File operations on Windows: UTF-8 paths become UTF-16 for the C runtime's
// wide-character calls, which report failures in errno like the others.
#include "kelp/fileio_sys.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "kelp/utf16.h"

namespace {

// Empty (errno EINVAL) when the bytes are not UTF-8.
std::wstring wide(const std::string& path) {
    std::wstring w;
    if (!kp_utf16(path, w)) errno = EINVAL;
    return w;
}

DWORD attributes(const std::string& path) {
    std::wstring w = wide(path);
    return w.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(w.c_str());
}

}  // namespace

namespace kp_sys {

int open_file(const std::string& path, OpenMode mode) {
    std::wstring w = wide(path);
    if (w.empty()) {
        errno = path.empty() ? ENOENT : EINVAL;
        return -1;
    }
    int flags = mode == OpenMode::kRead         ? _O_RDONLY
                : mode == OpenMode::kReadAppend ? _O_RDWR | _O_APPEND | _O_CREAT
                                                : _O_WRONLY | _O_CREAT | _O_TRUNC;
    return _wopen(w.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long long write_some(int fd, const char* data, size_t n) {
    const size_t kMostAtOnce = 1u << 30;  // _write takes an unsigned int count
    return _write(fd, data, unsigned(n < kMostAtOnce ? n : kMostAtOnce));
}

long long read_at(int fd, long long offset, char* out, size_t n) {
    if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    return _read(fd, out, unsigned(n < INT_MAX ? n : INT_MAX));
}

bool truncate_to(int fd, long long size) { return _chsize_s(fd, size) == 0; }

// The C runtime sets no room aside: the write decides.
bool reserve(int, long long, size_t) { return true; }

bool file_status(int fd, long long& size, bool& regular) {
    struct _stati64 st {};
    if (_fstati64(fd, &st) != 0) return false;
    size = (long long)st.st_size;
    regular = (st.st_mode & _S_IFMT) == _S_IFREG;
    return true;
}

bool close_file(int fd) { return _close(fd) == 0; }

bool path_exists(const std::string& path) { return attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool is_directory(const std::string& path) {
    DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool make_directory(const std::string& path) {
    std::wstring w = wide(path);
    return !w.empty() && _wmkdir(w.c_str()) == 0;
}

bool remove_file(const std::string& path) {
    std::wstring w = wide(path);
    return !w.empty() && _wunlink(w.c_str()) == 0;
}

bool remove_directory(const std::string& path) {
    std::wstring w = wide(path);
    return !w.empty() && _wrmdir(w.c_str()) == 0;
}

}  // namespace kp_sys
