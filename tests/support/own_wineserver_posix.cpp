#include "own_wineserver.h"

#include <cstdlib>
#include <unistd.h>

namespace testsupport {

static bool shell(const std::string& command) {
    return std::system((command + " </dev/null >/dev/null 2>&1").c_str()) == 0;
}

OwnWineServer::OwnWineServer(const std::string& display) {
    const char* shared = std::getenv("WINEPREFIX");
    if (!shared || !*shared) return;
    prefix_ = std::string(shared) + "-own-" + std::to_string(getpid());
    // A copy left by a run that was killed under the same process id would
    // take this copy inside it: it goes first.
    if (!shell("rm -rf '" + prefix_ + "' && cp -al '" + std::string(shared) + "' '" + prefix_ + "'")) {
        prefix_.clear();
        return;
    }
    // Wine's own services start now, so that no test's pipes are inherited by them.
    shell(env_prefix(display) + "wineserver -p && " + env_prefix(display) + "wineboot");
}

OwnWineServer::~OwnWineServer() {
    if (prefix_.empty()) return;
    // The server is stopped before the prefix it works on is deleted.
    shell(env_prefix("") + "wineserver -k");
    shell("rm -rf '" + prefix_ + "'");
}

Env OwnWineServer::env() const {
    return prefix_.empty() ? Env{} : Env{"WINEPREFIX=" + prefix_};
}

std::string OwnWineServer::env_prefix(const std::string& display) const {
    return "WINEPREFIX='" + prefix_ + "' " + (display.empty() ? "" : "DISPLAY=" + display + " ");
}

Env with_own_wine(const Build& b, const std::string& display, Env env) {
    if (!b.windows) return env;
    static OwnWineServer wine(display);
    Env own = wine.env();
    env.insert(env.begin(), own.begin(), own.end());
    return env;
}

}  // namespace testsupport
