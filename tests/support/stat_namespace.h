// A fake /proc/stat without touching the machine's own: the program runs in
// a private mount namespace (unshare -m, as root) with a file of the test's
// own bound over /proc/stat, which the test rewrites while the program runs.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "program.h"

namespace testsupport {

// Run as `sh -c kBindScript STAT_FILE PROGRAM ARGS...`.
inline const char* const kBindScript = "mount --bind \"$0\" /proc/stat && exec \"$@\"";

inline bool have_namespaces() {
    return getuid() == 0 && run(Build{"unshare", {"/usr/bin/unshare", "-m", "true"}, false}, {}).status == 0;
}

// Rewritten in place, so that the bind mount (which holds the inode) sees it.
inline void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

// A temporary stat file, removed at the end.
struct StatFile {
    std::string dir, path;
    explicit StatFile(const std::string& text) {
        char tmpl[] = "/tmp/procslice-stat-XXXXXX";
        dir = mkdtemp(tmpl);
        path = dir + "/stat";
        write_file(path, text);
    }
    ~StatFile() {
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
};

}  // namespace testsupport
