// A wineserver of the test's own. Wine keeps the Win32 cursor position and
// the foreground window per wineserver, and parallel tests share one: another
// test's Wine program would take this test's keys and move its pointer.
#pragma once
#include <string>

#include "program.h"

namespace testsupport {

// Over a hard-linked copy of the shared prefix ($WINEPREFIX): cheap, and
// Wine replaces rather than rewrites the files it changes. The server lives,
// with its services started on `display`, until the object goes; then the
// copy is removed. Without $WINEPREFIX the shared server is used.
class OwnWineServer {
public:
    explicit OwnWineServer(const std::string& display);
    ~OwnWineServer();
    OwnWineServer(const OwnWineServer&) = delete;
    OwnWineServer& operator=(const OwnWineServer&) = delete;

    // The environment of the test's Wine programs; empty for the shared server.
    Env env() const;

private:
    std::string env_prefix(const std::string& display) const;
    std::string prefix_;
};

}  // namespace testsupport
