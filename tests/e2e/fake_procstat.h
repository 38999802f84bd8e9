// The real program over a fake /proc/stat (stat_namespace.h). Wine opens
// files in its server process, so a Windows run gets a Wine prefix of its own
// (one per test program) whose server starts inside the same namespace.
#pragma once
#include "app_harness.h"
#include "stat_namespace.h"

#include <fstream>

namespace apptest {

class FakeProcStat {
public:
    // `name` tells the Wine prefixes of different test programs apart.
    explicit FakeProcStat(const std::string& name)
        : prefix_(std::string(PROCSLICE_BINARY_DIR) + "/wineprefix-" + name) {}

    // The prefix is made once (outside any namespace); its server is stopped
    // before each run so that the run starts its own inside the namespace.
    bool prepare_wine_prefix() const {
        std::ifstream reg(prefix_ + "/system.reg");
        if (!reg) run(wine_tool("wineboot", "-i"), {}, {}, 240);
        stop_wineserver();
        return bool(std::ifstream(prefix_ + "/system.reg"));
    }

    // Without drive Z: the Windows program cannot open "/proc/stat" and reads
    // the system's processor times, which Wine serves from its cpuN lines.
    void set_drive_z(bool present) const {
        std::string z = prefix_ + "/dosdevices/z:";
        unlink(z.c_str());
        if (present) symlink("/", z.c_str());
    }

    void stop_wineserver() const {
        run(wine_tool("wineserver", "-k"), {}, {}, 30);
        run(wine_tool("wineserver", "-w"), {}, {}, 30);
    }

    Build in_namespace(const Build& b, const std::string& stat_file) const {
        Build r = b;
        r.prefix = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", kBindScript, stat_file};
        if (b.windows) r.prefix.insert(r.prefix.end(), {"/usr/bin/env", "WINEPREFIX=" + prefix_});
        r.prefix.insert(r.prefix.end(), b.prefix.begin(), b.prefix.end());
        return r;
    }

private:
    Build wine_tool(const std::string& tool, const std::string& arg) const {
        return Build{tool, {"/usr/bin/env", "WINEPREFIX=" + prefix_, tool, arg}, false};
    }
    std::string prefix_;
};

// One run of a build in its namespace; a Windows run's server is stopped after.
struct NamespacedApp {
    const Build build;
    FakeProcStat fake;
    StatFile file;
    std::unique_ptr<App> app;
    NamespacedApp(const Build& b, const std::string& text, const std::string& name, bool drive_z = true)
        : build(b), fake(name), file(text) {
        if (b.windows && !fake.prepare_wine_prefix()) return;
        if (b.windows) fake.set_drive_z(drive_z);
        app = std::make_unique<App>(fake.in_namespace(b, file.path));
    }
    ~NamespacedApp() {
        app.reset();
        if (!build.windows) return;
        fake.stop_wineserver();
        fake.set_drive_z(true);
    }
};

}  // namespace apptest
