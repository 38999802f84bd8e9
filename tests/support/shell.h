// Runs a shell command from a native test, as the packaging tests do with
// the tools a distribution uses on a package.
#pragma once
#include <string>

namespace testsupport {

// The exit status of `sh -c cmd` (-1 when it did not exit); its stdout and
// stderr together in `out`.
int shell(const std::string& cmd, std::string& out);

// A fresh folder under /tmp, removed with all it holds at the end.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

}  // namespace testsupport
