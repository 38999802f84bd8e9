// The platform-neutral half of the file operations: whole writes, the
// directory walk, and the system's reason for a failure.
#include "kelp/fileio.h"

#include <cerrno>
#include <cstring>

#include "kelp/fileio_sys.h"

namespace {

std::string system_reason() { return std::strerror(errno); }

}  // namespace

// A failed close is dropped here; a caller that needs to know of it calls close() itself first.
KpFile::~KpFile() {
    std::string ignored;
    close(ignored);
}

bool KpFile::open_as(const std::string& path, int mode, std::string& reason) {
    std::string ignored;
    close(ignored);
    // The mode travels as an int because the header names no kp_sys type; open_as turns it back
    // here.
    fd_ = kp_sys::open_file(path, kp_sys::OpenMode(mode));
    if (fd_ < 0) reason = system_reason();
    return fd_ >= 0;
}

bool KpFile::open_read(const std::string& path, std::string& reason) {
    return open_as(path, int(kp_sys::OpenMode::kRead), reason);
}

bool KpFile::open_append(const std::string& path, std::string& reason) {
    return open_as(path, int(kp_sys::OpenMode::kReadAppend), reason);
}

bool KpFile::create(const std::string& path, std::string& reason) {
    return open_as(path, int(kp_sys::OpenMode::kCreateWrite), reason);
}

bool KpFile::create_new(const std::string& path, std::string& reason) {
    return open_as(path, int(kp_sys::OpenMode::kCreateNew), reason);
}

// With nothing open the answer is true, the same as names_file gives where it cannot tell.
bool KpFile::is_at(const std::string& path) const { return fd_ < 0 || kp_sys::names_file(fd_, path); }

void KpFile::take_permissions(const std::string& path) {
    if (fd_ >= 0) kp_sys::take_permissions(fd_, path);
}

bool KpFile::is_regular() const {
    long long size = 0;
    bool regular = false;
    return fd_ >= 0 && kp_sys::file_status(fd_, size, regular) && regular;
}

long long KpFile::size() const {
    long long size = 0;
    bool regular = false;
    // The regular flag is ignored: a size is returned for whatever file_status can describe.
    if (fd_ < 0 || !kp_sys::file_status(fd_, size, regular)) return -1;
    return size;
}

size_t KpFile::read_at(long long offset, char* out, size_t n) const {
    for (;;) {
        long long r = fd_ < 0 ? -1 : kp_sys::read_at(fd_, offset, out, n);
        if (r < 0 && errno == EINTR) continue;
        return r > 0 ? size_t(r) : 0;
    }
}

// One call for the caller; the system may take a buffer in several pieces.
bool KpFile::write_all(const void* data, size_t n, std::string& reason) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        // Cleared so that a failure which sets no errno shows as 0 below, not as some earlier
        // call's error.
        errno = 0;
        long long r = fd_ < 0 ? -1 : kp_sys::write_some(fd_, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (r == 0 || errno == 0) errno = ENOSPC;  // a write that takes nothing
            // Comes after the ENOSPC line because a closed file also arrives with errno 0 and
            // would be reported as a full disk.
            if (fd_ < 0) errno = EBADF;
            reason = system_reason();
            return false;
        }
        // A short write moves on by what was taken: of 10 bytes with 4 accepted, the next turn
        // offers the last 6.
        p += r;
        n -= size_t(r);
    }
    return true;
}

bool KpFile::reserve(long long offset, size_t n, std::string& reason) {
    if (fd_ >= 0 && kp_sys::reserve(fd_, offset, n)) return true;
    if (fd_ < 0) errno = EBADF;
    reason = system_reason();
    return false;
}

bool KpFile::truncate(long long size) { return fd_ >= 0 && kp_sys::truncate_to(fd_, size); }

bool KpFile::close(std::string& reason) {
    if (fd_ < 0) return true;
    bool ok = kp_sys::close_file(fd_);
    if (!ok) reason = system_reason();
    // Forgotten even when the close failed, since the number may soon belong to another file; a
    // second close, such as the destructor's, then does nothing.
    fd_ = -1;
    return ok;
}

bool kp_path_usable(const std::string& path, std::string& reason) {
    // An empty refusal means yes, so `reason` is overwritten on success too.
    reason = kp_sys::name_refusal(path);
    return reason.empty();
}

bool kp_link_safe(const std::string& path, std::string& reason) {
    reason = kp_sys::link_refusal(path);
    return reason.empty();
}

namespace {

// Closes even after a failed write, and keeps the close's reason apart so that the write's, the
// first failure, is the one reported.
bool write_and_close(KpFile& file, const void* data, size_t n, std::string& reason) {
    bool written = file.write_all(data, n, reason);
    std::string close_reason;
    if (!file.close(close_reason) && written) {
        reason = close_reason;
        return false;
    }
    return written;
}

// A name beside `path` that nothing has yet, opened.
bool create_beside(const std::string& path, KpFile& file, std::string& temp, std::string& reason) {
    const int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        temp = path + ".part" + std::to_string(i);
        if (file.create_new(temp, reason)) return true;
        // Only a taken name moves on to the next: for "a.csv", "a.csv.part0", then "a.csv.part1",
        // up to ".part99". This reads the errno create_new left behind.
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

bool kp_write_file_whole(const std::string& path, const void* data, size_t n, std::string& reason) {
    KpFile file;
    // Renaming over a device would put a plain file in its place, so it is opened and written
    // itself.
    if (kp_sys::is_special(path)) return file.create(path, reason) && write_and_close(file, data, n, reason);
    std::string temp;
    if (!create_beside(path, file, temp, reason)) return false;
    // Done before the first byte and while the file is open, as it works on the descriptor.
    file.take_permissions(path);
    bool ok = write_and_close(file, data, n, reason);
    // The file is closed by now; Windows would not move it while the C runtime held it open.
    if (ok && !kp_sys::rename_over(temp, path)) {
        reason = system_reason();
        ok = false;
    }
    if (!ok) kp_sys::remove_file(temp);
    return ok;
}

bool kp_path_exists(const std::string& path) { return kp_sys::path_exists(path); }

// Only "/" separates levels; "." and empty levels are skipped.
bool kp_make_parent_dirs(const std::string& path, std::vector<std::string>& made,
                         std::string& reason) {
    size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return true;
    // Starting at 1 passes over a leading "/". "a/b/c.csv" yields "a", then "a/b"; the file's own
    // name is never made.
    for (size_t end = path.find('/', 1); end != std::string::npos && end <= last;
         end = path.find('/', end + 1)) {
        std::string dir = path.substr(0, end);
        if (dir.back() == '/' || dir == "." || kp_sys::is_directory(dir)) continue;
        if (!kp_sys::make_directory(dir)) {
            // mkdir says "File exists" where a file stands in the way.
            int made_errno = errno;
            // The errno of make_directory was saved first because is_directory may change it.
            errno = made_errno == EEXIST && !kp_sys::is_directory(dir) ? ENOTDIR : made_errno;
            reason = "cannot make directory " + dir + ": " + system_reason();
            return false;
        }
        // Directories that already stood are not listed, so kp_remove_dirs leaves them alone.
        made.push_back(dir);
    }
    return true;
}

void kp_remove_dirs(const std::vector<std::string>& made) {
    // Backwards because a directory can only be removed once empty: "a/b" before "a". One that
    // holds something stays, and the failure is ignored.
    for (auto it = made.rbegin(); it != made.rend(); ++it) kp_sys::remove_directory(*it);
}
