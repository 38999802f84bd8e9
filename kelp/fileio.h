// Files and directories named by UTF-8 paths, for the CSV log and the
// screenshot. Every failure comes with the system's reason. Writes go
// straight to the system (no stream buffer), so a write that falls short is
// known at once and can be cut back. On Windows the paths are converted to
// UTF-16 and the wide-character calls are used.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// One open file; closed when the object goes.
class KpFile {
public:
    KpFile() = default;
    ~KpFile();
    KpFile(const KpFile&) = delete;
    KpFile& operator=(const KpFile&) = delete;

    // Open for reading only; the file must exist. Never waits: a FIFO or a
    // device opens at once (and is no regular file).
    bool open_read(const std::string& path, std::string& reason);
    // Open for reading and appending, created when missing.
    bool open_append(const std::string& path, std::string& reason);
    // Open for writing, created when missing, emptied when it exists.
    bool create(const std::string& path, std::string& reason);
    // Open for writing a file made anew; fails when anything is at the path.
    bool create_new(const std::string& path, std::string& reason);
    bool is_open() const { return fd_ >= 0; }
    // A regular file (not a device, a pipe or a directory).
    bool is_regular() const;
    // Whether `path` still leads to this file (not removed, not replaced);
    // true where the system cannot tell.
    bool is_at(const std::string& path) const;
    // Takes the permissions of the regular file at `path`, if there is one.
    void take_permissions(const std::string& path);
    // The current size in bytes; -1 when it cannot be told.
    long long size() const;
    // Up to `n` bytes from `offset` into `out` in one read of the system;
    // the count read (0 at the end or on failure). For files and /proc, a
    // short count is the end: asking again past it would make the kernel
    // generate a /proc file's text once more only to find it over.
    size_t read_at(long long offset, char* out, size_t n) const;
    // The whole buffer (at the end when opened for appending); false with
    // the reason when any of it could not be written.
    bool write_all(const void* data, size_t n, std::string& reason);
    // Whether the system finds room for `n` bytes at `offset`, set aside for
    // them where it can tell; false with the reason when it has none.
    bool reserve(long long offset, size_t n, std::string& reason);
    // Cuts the file back to `size` bytes.
    bool truncate(long long size);
    // False with the reason when the system reports a failure on closing.
    bool close(std::string& reason);

private:
    bool open_as(const std::string& path, int mode, std::string& reason);  // mode: a kp_sys::OpenMode
    int fd_ = -1;
};

// False with the reason where the system would not write the file `path`
// names: on Windows a device name (NUL, COM1.csv) or a level ending in a
// dot or a space.
bool kp_path_usable(const std::string& path, std::string& reason);
// False with the reason where a symbolic link at `path` must not be
// followed: another user's link in a sticky, world-writable directory.
bool kp_link_safe(const std::string& path, std::string& reason);
// Writes the file whole beside `path` and puts it in its place only then:
// a file that was there stays as it was when the new one cannot be
// written, and a link at `path` is replaced, never written through. The
// new file keeps the old one's permissions. A device at `path` is written
// to directly.
bool kp_write_file_whole(const std::string& path, const void* data, size_t n, std::string& reason);
// Whether anything (file, directory, device) is at `path`.
bool kp_path_exists(const std::string& path);
// Makes the missing directory levels of a file path, outermost first, and
// appends each one it made to `made`. On failure `reason` names the
// directory and says why; what was made stays in `made` for
// kp_remove_dirs.
bool kp_make_parent_dirs(const std::string& path, std::vector<std::string>& made,
                         std::string& reason);
// Removes the directories kp_make_parent_dirs made, innermost first.
void kp_remove_dirs(const std::vector<std::string>& made);
