// File operations on Windows: UTF-8 paths become UTF-16 for the C runtime's
// wide-character calls, which report failures in errno like the others.
#include "kelp/fileio_sys.h"

#include <cerrno>
#include <climits>
#include <cstdio>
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

int errno_of(DWORD e) {
    switch (e) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED: return EPIPE;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
    }
}

// The errno of a C runtime call that failed for want of room, which the
// runtime reports as EINVAL; `otherwise` for the other failures.
int system_errno(int otherwise) {
    DWORD e = GetLastError();
    return e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL ? ENOSPC : otherwise;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 (and the console's CONIN$ and
// CONOUT$) name devices in every directory and with any extension.
bool is_device_name(const std::string& level) {
    std::string base = level.substr(0, level.find('.'));
    while (!base.empty() && (base.back() == ' ' || base.back() == ':')) base.pop_back();
    for (char& c : base) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
        if (base == device) return true;
    return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
           base[3] >= '1' && base[3] <= '9';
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
    int flags = mode == OpenMode::kRead          ? _O_RDONLY
                : mode == OpenMode::kReadAppend  ? _O_RDWR | _O_APPEND | _O_CREAT
                : mode == OpenMode::kCreateWrite ? _O_WRONLY | _O_CREAT | _O_TRUNC
                                                 : _O_WRONLY | _O_CREAT | _O_EXCL;
    SetLastError(0);
    int fd = _wopen(w.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) errno = system_errno(errno);
    return fd;
}

// Standard output is in text mode: a line feed goes out as CR LF. The
// text goes to the system directly, since the C runtime reports a closed
// pipe as EINVAL.
bool write_stdout(const char* text, size_t n) {
    static std::string lines;  // kept, so that a frame allocates nothing
    lines.clear();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == '\n') lines += '\r';
        lines += text[i];
    }
    std::fflush(stdout);
    for (size_t done = 0; done < lines.size();) {
        long long r = write_some(_fileno(stdout), lines.data() + done, lines.size() - done);
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

// WriteFile itself: the C runtime's _write fails a short write with the
// system's error of some earlier call (EINVAL on a full disk). Every file
// written is written at its end (the log is appended to, the screenshot
// written in order).
long long write_some(int fd, const char* data, size_t n) {
    const size_t kMostAtOnce = 1u << 30;
    HANDLE h = HANDLE(_get_osfhandle(fd));
    LARGE_INTEGER zero{};
    DWORD wrote = 0;
    if (h == INVALID_HANDLE_VALUE ||
        (GetFileType(h) == FILE_TYPE_DISK && !SetFilePointerEx(h, zero, nullptr, FILE_END)) ||
        !WriteFile(h, data, DWORD(n < kMostAtOnce ? n : kMostAtOnce), &wrote, nullptr)) {
        errno = errno_of(GetLastError());
        return -1;
    }
    return (long long)wrote;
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

bool close_file(int fd) {
    SetLastError(0);
    if (_close(fd) == 0) return true;
    errno = system_errno(errno);
    return false;
}

// The volume and the file's index tell a file apart, as a device and an
// inode do; a path that no longer opens names no file.
bool names_file(int fd, const std::string& path) {
    BY_HANDLE_FILE_INFORMATION open_one, named;
    HANDLE h = HANDLE(_get_osfhandle(fd));
    std::wstring w = wide(path);
    if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &open_one) || w.empty()) return true;
    HANDLE p = CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (p == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        return e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND;
    }
    bool same = GetFileInformationByHandle(p, &named) && named.dwVolumeSerialNumber == open_one.dwVolumeSerialNumber &&
                named.nFileIndexHigh == open_one.nFileIndexHigh && named.nFileIndexLow == open_one.nFileIndexLow;
    CloseHandle(p);
    return same;
}

bool path_exists(const std::string& path) { return attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool is_directory(const std::string& path) {
    DWORD a = attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Devices are refused by their names.
bool is_special(const std::string&) { return false; }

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

// A new file takes its rights from its directory, as the old one did.
void take_permissions(int, const std::string&) {}

bool rename_over(const std::string& from, const std::string& to) {
    std::wstring f = wide(from), t = wide(to);
    if (f.empty() || t.empty()) return false;
    if (MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    errno = errno_of(GetLastError());
    return false;
}

// Windows opens a device for such a name and drops a final dot or space,
// so the file the user named would never be written.
std::string name_refusal(const std::string& path) {
    for (size_t start = 0, end = 0; start < path.size(); start = end + 1) {
        end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        std::string level = path.substr(start, end - start);
        if (level.empty() || level == "." || level == "..") continue;
        if (level.back() == '.' || level.back() == ' ')
            return "the name \"" + level + "\" ends in a dot or a space, which Windows drops";
        if (is_device_name(level))
            return "the name \"" + level + "\" is a Windows device (CON, PRN, AUX, NUL, COM1-9, LPT1-9)";
    }
    return "";
}

// Windows has no sticky shared directories; its links need a privilege to make.
std::string link_refusal(const std::string&) { return ""; }

}  // namespace kp_sys
