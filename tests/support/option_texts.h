// The command line's texts as a user sees them, written out in full so that
// any change to a byte shows up in the option tests.
#pragma once
#include <string>

namespace testsupport {

// Both usage texts below insert this block between their opening lines and their --logging part,
// so a byte changed here changes both. It has to stay defined above them, because their
// initialisers read it during static start-up.
inline const std::string kCommonBlock =
    "common options:\n"
    "  --help                 show this help and exit 0 (no GUI)\n"
    "  --version              print app name + version and exit 0\n"
    "  --theme <name>         color theme (bare --theme lists themes, exit 0)\n"
    "  --theme=<name>         same; KELP_THEME env fallback, CLI wins\n"
    "  --geometry WxH         window size, 200x150..7680x4320\n"
    "  --fullscreen           fullscreen window\n"
    "  --screenshot FILE.png  capture own window after settle, then exit\n"
    "  --verbose / --quiet    log verbosity\n"
    "  --render-mode MODE     immediate|dirty|retained (default retained;\n"
    "                         KELP_RENDER_MODE env fallback)\n"
    "  --prerender            retained + warm caches on first frame\n";

inline const std::string kLoggedColumns =
    "  --logging FILE.csv     CSV log (append; header timestamp,app,event,cpu_user_jiffies,"
    "cpu_system_jiffies,cpu_idle_jiffies,cpu_iowait_jiffies)\n"
    "  --interval SECONDS     logging sample interval (default 5, must be > 0)\n";

// The toolkit's usage for an application with one paragraph of its own and
// procslice's four logged columns.
inline const std::string kAppUsage = "usage: procslice [common options] [app options]\n"
                                     "app options: none (GUI app; common options above)\n" +
                                     kCommonBlock + kLoggedColumns;

// procslice's usage: its options and its four logged columns.
inline const std::string kProcsliceUsage =
    "usage: procslice [common options] [app options]\n"
    "app options:\n"
    "  --source URL           watch an exporter page, http(s)://HOST:PORT/metrics (repeatable)\n"
    "  --prometheus URL       watch every machine a Prometheus server scrapes\n"
    "  --match SELECTOR       only its machines that match, e.g. {job=\"node\"}\n" +
    kCommonBlock + kLoggedColumns;

// An application "tool" without a paragraph and without logging.
inline const std::string kToolUsage =
    "usage: tool [common options] [app options]\n" + kCommonBlock +
    "  --logging/--interval   not supported by this app: one-shot file/content\n"
    "operation, no sampled state (see README)\n";

// Each theme has one line: two spaces, the name padded to 21 columns, the description, then (dark)
// or (light). The nine dark themes come before the three light ones. The tests compare bytes, so a
// theme added to the program needs its line here at the same place in the order.
inline const std::string kThemeListing =
    "Available themes (--theme <name> or KELP_THEME=<name>):\n"
    "  github-dark          GitHub Primer dark; most-installed VS Code color theme family. (dark)\n"
    "  one-dark             Atom One Dark blue-grey dark theme. (dark)\n"
    "  dracula              Dark purple-grey with candy-bright pink, purple, green and cyan. (dark)\n"
    "  monokai              Sublime-era olive-black with hot pink, lime and orange. (dark)\n"
    "  tokyo-night          Deep blue-black city-night palette with neon blue and violet. (dark)\n"
    "  catppuccin-mocha     Soothing pastel dark flavour of Catppuccin. (dark)\n"
    "  nord                 Arctic north-bluish polar-night and frost palette. (dark)\n"
    "  solarized-dark       CIELAB-designed low-contrast teal-on-navy classic. (dark)\n"
    "  gruvbox-dark         Warm retro-groove browns, cream, mustard and orange. (dark)\n"
    "  github-light         GitHub Primer light; familiar white and blue-grey. (light)\n"
    "  catppuccin-latte     Pastel light flavour of Catppuccin. (light)\n"
    "  solarized-light      Ink-on-cream Solarized counterpart sharing the accent set. (light)\n";

// "error: " + message, then the usage text: every rejected common option.
inline std::string usage_error(const std::string& message,
                               const std::string& usage = kProcsliceUsage) {
    // The newline is added here, so `message` comes without one and without the "error: " prefix:
    // "bad size" gives "error: bad size", then "usage: procslice ..." on the next line. For the
    // other application, pass kToolUsage as the second argument.
    return "error: " + message + "\n" + usage;
}

// An unknown theme is answered with the theme list instead of the usage text. The name stands
// between quotes just as given: "foo" gives "error: unknown theme 'foo'", and an empty name leaves
// ''.
inline std::string theme_error(const std::string& name) {
    return "error: unknown theme '" + name + "'\n" + kThemeListing;
}

}  // namespace testsupport
