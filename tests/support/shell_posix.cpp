/*
 * Runs a command through popen and collects its output, which TempDir's destructor also uses to
 * delete its folder.
 */
#include "shell.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace testsupport {

int shell(const std::string& cmd, std::string& out) {
    out.clear();
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TempDir::TempDir() {
    char tmpl[] = "/tmp/procslice-test-XXXXXX";
    // When mkdtemp fails, path stays empty and the destructor deletes nothing.
    if (mkdtemp(tmpl)) path = tmpl;
}

TempDir::~TempDir() {
    std::string out;
    if (!path.empty()) shell("rm -rf '" + path + "'", out);
}

}  // namespace testsupport
