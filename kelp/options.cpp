/*
 * Reads the command line in one pass into a KpOptions, then applies the chosen theme, render mode
 * and design to the toolkit. The pass hands each argument to a chain of handlers that share the
 * current index, so a handler can consume the argument after its own. A handler returns kGoOn to
 * continue; anything else ends the pass at once and becomes the result. The closing step runs only
 * after the pass ends without such a result, because the KELP_THEME fallback depends on whether
 * the command line chose a theme.
 */
#include "kelp/options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kelp/design.h"
#include "kelp/quote.h"
#include "kelp/themes.h"

// Parsing leaves this alone unless a caller passes it as `out`.
KpOptions g_opts;

namespace {

const double kShortestInterval = 0.1;  // seconds

const char kCommonOptions[] =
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

// Stands in the usage text where the --logging and --interval lines would be when the application
// has no log columns.
const char kNoLogging[] =
    "  --logging/--interval   not supported by this app: one-shot file/content\n"
    "operation, no sampled state (see README)\n";

bool starts_with(const char* s, const char* prefix) {
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// The exact form `name`, or `name` followed by "=" and a value.
bool is(const char* arg, const char* name) {
    size_t n = std::strlen(name);
    // arg[n] is read only after the first n characters matched, so it is at worst the terminator.
    // "--themes" is not "--theme", because arg[7] is 's'.
    return std::strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
}

// Goes to stdout when the listing was asked for and to stderr when it follows an unknown name.
void print_theme_listing(FILE* to) {
    std::fputs("Available themes (--theme <name> or KELP_THEME=<name>):\n", to);
    for (const KpTheme& t : kKpThemes)
        std::fprintf(to, "  %-20s %s (%s)\n", t.key, t.description, t.dark ? "dark" : "light");
    std::fflush(to);
}

// One decimal integer as "%d" reads it (leading blanks, a sign); false on
// no digits or a value outside int.
bool scan_int(const char*& s, int& value) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // 3000000000 fits long long but not int and is refused here. On failure neither `s` nor
    // `value` changes.
    if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    s = end;
    return true;
}

// "WxH" and nothing after it, within the window size bounds.
bool parse_geometry(const std::string& text, int& width, int& height) {
    const char* s = text.c_str();
    int w = 0, h = 0;
    // The order matters: each test runs only if the one before passed, so `s` never moves past the
    // terminator and on to a further read. For "800x600" the first scan stops at 'x', the step
    // skips it, and the second scan must end the text.
    if (!scan_int(s, w) || *s++ != 'x' || !scan_int(s, h) || *s != '\0') return false;
    // Checked before the outputs are written, so a refused size leaves the caller's width and
    // height as they were.
    if (w < 200 || w > 7680 || h < 150 || h > 4320) return false;
    width = w;
    height = h;
    return true;
}

// Digits with an optional point and exponent after optional blanks and a
// sign; no hexadecimal, no "inf" or "nan".
bool is_decimal_number(const char* s) {
    while (std::isspace((unsigned char)*s)) ++s;
    if (*s == '+' || *s == '-') ++s;
    // Skips a run of digits and tells whether there was at least one.
    auto digits = [&s] {
        const char* from = s;
        while (std::isdigit((unsigned char)*s)) ++s;
        return s > from;
    };
    bool whole = digits();
    // The point is consumed even when no digit follows it. So "5." passes through `whole`, ".5"
    // through `fraction`, and "." alone has neither.
    bool fraction = *s == '.' && (++s, digits());
    if (!whole && !fraction) return false;
    if (*s == 'e' || *s == 'E') {
        ++s;
        if (*s == '+' || *s == '-') ++s;
        if (!digits()) return false;
    }
    return *s == '\0';
}

// A whole-text decimal number, finite and above 0; below the shortest
// interval it counts as the shortest, as the window's interval does.
bool parse_interval(const std::string& text, double& seconds) {
    // strtod alone would also take hexadecimal, "inf" and "nan", and would ignore trailing text,
    // so the form is checked first.
    if (!is_decimal_number(text.c_str())) return false;
    double v = std::strtod(text.c_str(), nullptr);
    // "1e999" has a valid form but overflows to infinity; "0" and "-2" fail the second test.
    if (!std::isfinite(v) || !(v > 0.0)) return false;
    // 0.02 is stored as 0.1.
    seconds = std::max(v, kShortestInterval);
    return true;
}

// Everything but "immediate" and "dirty" maps to retained, "prerender" included. An unknown word
// on the command line does not get this far: value_option() refuses it.
int render_mode_number(const std::string& mode) {
    if (mode == "immediate") return xf::kRenderImmediate;
    if (mode == "dirty") return xf::kRenderDirty;
    return xf::kRenderRetained;
}

bool known_render_mode(const std::string& mode) {
    return mode == "immediate" || mode == "dirty" || mode == "retained" || mode == "prerender";
}

// One pass over the command line; holds what the option handlers share.
class Parser {
public:
    // Keeps references and pointers to its arguments, not copies, so they must outlive the parser.
    Parser(int argc, const char* const* argv, const char* app_name, const char* app_version,
           const char* app_options_text, const std::vector<std::string>& app_options,
           const std::vector<std::string>& log_columns, KpOptions& out)
        : argc_(argc), argv_(argv), app_name_(app_name), app_version_(app_version),
          app_options_text_(app_options_text), app_options_(app_options),
          log_columns_(log_columns), out_(out) {}

    int run();

private:
    // Negative, so it cannot be confused with the results 0, 1 and 2 of kp_options_parse().
    static constexpr int kGoOn = -1;  // the argument was handled; keep parsing

    int option(const char* arg);
    int theme_option(const char* arg);
    int value_option(const char* arg);
    int logging_option(const char* arg);
    int other_option(const char* arg);
    int finish();
    bool take_value(const char* arg, std::string& value);
    int fail(const std::string& message) const;
    int choose_theme(const char* name);
    bool app_accepts(const char* arg) const;

    int argc_;
    const char* const* argv_;
    const char* app_name_;
    const char* app_version_;
    const char* app_options_text_;
    const std::vector<std::string>& app_options_;
    const std::vector<std::string>& log_columns_;
    KpOptions& out_;
    // Starts past the program name. A handler that consumes the next argument advances it, and
    // run() then steps on from there.
    int index_ = 1;
};

// Takes the text after the first '=', or else the whole next argument, even one that starts with
// "--". "--screenshot=" yields true with an empty value; false means that nothing followed, and
// `value` is untouched.
bool Parser::take_value(const char* arg, std::string& value) {
    if (const char* eq = std::strchr(arg, '=')) {
        value = eq + 1;
        return true;
    }
    if (index_ + 1 >= argc_) return false;
    value = argv_[++index_];
    return true;
}

// Returns 2 so that a handler can report and stop in one statement.
int Parser::fail(const std::string& message) const {
    std::string usage = kp_options_usage(app_name_, app_options_text_, log_columns_);
    std::fprintf(stderr, "error: %s\n%s", kp_quoted(message).c_str(), usage.c_str());
    std::fflush(stderr);
    return 2;
}

// The active theme changes at once, not in finish(), so with several --theme options the last one
// stays.
int Parser::choose_theme(const char* name) {
    out_.theme = kp_find_theme(name);
    if (out_.theme) {
        kp_theme_active_ref() = out_.theme;
        return kGoOn;
    }
    std::fprintf(stderr, "error: unknown theme '%s'\n", kp_quoted(name).c_str());
    print_theme_listing(stderr);
    return 2;
}

int Parser::theme_option(const char* arg) {
    if (starts_with(arg, "--theme=")) return choose_theme(arg + 8);
    // Unlike take_value(), this does not take a following "--" argument as the value: "--theme
    // --quiet" lists the themes and ends with 1.
    if (index_ + 1 >= argc_ || starts_with(argv_[index_ + 1], "--")) {
        print_theme_listing(stdout);
        return 1;
    }
    return choose_theme(argv_[++index_]);
}

// --geometry, --screenshot and --render-mode.
int Parser::value_option(const char* arg) {
    std::string value;
    bool taken = take_value(arg, value);
    if (is(arg, "--geometry")) {
        if (!taken) return fail("--geometry needs WxH");
        if (!parse_geometry(value, out_.width, out_.height))
            return fail("invalid --geometry '" + value + "' (want WxH, 200x150..7680x4320)");
    } else if (is(arg, "--screenshot")) {
        // An empty value covers both a missing argument and "--screenshot=".
        if (value.empty()) return fail("--screenshot needs a file");
        out_.screenshot_path = value;
    } else {
        if (value.empty()) return fail("--render-mode needs immediate|dirty|retained");
        if (!known_render_mode(value))
            return fail("invalid --render-mode '" + value + "' (want immediate|dirty|retained)");
        // Only the text is kept here; finish() turns it into the render mode, so a later error
        // leaves that mode unchanged.
        out_.render_mode = value;
    }
    return kGoOn;
}

// --logging and --interval, both only for applications that log.
int Parser::logging_option(const char* arg) {
    bool logging = is(arg, "--logging");
    if (log_columns_.empty())
        return fail(logging ? "--logging not supported by this app"
                            : "--interval not supported by this app (logging is N/A, see README)");
    std::string value;
    bool taken = take_value(arg, value);
    if (logging) {
        if (value.empty()) return fail("--logging needs a file");
        out_.log_path = value;
        return kGoOn;
    }
    if (!taken) return fail("--interval needs seconds");
    // "--interval=" also ends here, since text without digits is no number.
    if (!parse_interval(value, out_.interval))
        return fail("invalid --interval '" + value + "' (must be a number > 0)");
    return kGoOn;
}

// An entry ending in '=' matches as a prefix, any other only exactly: "--rows=" admits "--rows=5"
// but not "--rows".
bool Parser::app_accepts(const char* arg) const {
    for (const std::string& o : app_options_) {
        if (o == arg) return true;
        if (!o.empty() && o.back() == '=' && starts_with(arg, o.c_str())) return true;
    }
    return false;
}

// Only unknown arguments starting with "--" are errors. File names, "-x" and separate values of
// application options go to `rest` in their order.
int Parser::other_option(const char* arg) {
    if (starts_with(arg, "--") && !app_accepts(arg))
        return fail(std::string("unknown option ") + arg);
    out_.rest.push_back(arg);
    return kGoOn;
}

int Parser::option(const char* arg) {
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
        std::fputs(kp_options_usage(app_name_, app_options_text_, log_columns_).c_str(), stdout);
        std::fflush(stdout);
        return 1;
    }
    if (!std::strcmp(arg, "--version")) {
        std::printf("%s %s\n", app_name_, app_version_);
        std::fflush(stdout);
        return 1;
    }
    if (is(arg, "--theme")) return theme_option(arg);
    if (is(arg, "--geometry") || is(arg, "--screenshot") || is(arg, "--render-mode"))
        return value_option(arg);
    if (is(arg, "--logging") || is(arg, "--interval")) return logging_option(arg);
    // These flags match exactly, so "--quiet=1" falls through to other_option(). Of --verbose and
    // --quiet, the last one given wins.
    if (!std::strcmp(arg, "--fullscreen")) out_.fullscreen = true;
    else if (!std::strcmp(arg, "--verbose")) out_.verbosity = 1;
    else if (!std::strcmp(arg, "--quiet")) out_.verbosity = -1;
    else if (!std::strcmp(arg, "--prerender")) out_.prerender = true;
    else return other_option(arg);
    return kGoOn;
}

// The theme from KELP_THEME when the command line chose none, then the
// render mode and the design.
int Parser::finish() {
    const char* env_theme = std::getenv("KELP_THEME");
    // An empty KELP_THEME counts as unset, while an unknown name in it fails just as on the
    // command line.
    if (!out_.theme && env_theme && *env_theme) {
        int r = choose_theme(env_theme);
        if (r != kGoOn) return r;
    }
    if (!out_.render_mode.empty()) xf::render_mode_state() = render_mode_number(out_.render_mode);
    // Comes after the named mode so that it overrides it: "--render-mode dirty --prerender" ends
    // up retained.
    if (out_.prerender || out_.render_mode == "prerender")
        xf::render_mode_state() = xf::kRenderRetained;
    kp_apply_design(out_.theme);
    return 0;
}

int Parser::run() {
    for (; index_ < argc_; ++index_) {
        const char* arg = argv_[index_];
        // "--logic" itself and everything after it go to the application unparsed, so a later
        // "--quiet" has no effect here. finish() still runs.
        if (!std::strcmp(arg, "--logic")) {
            out_.rest.insert(out_.rest.end(), argv_ + index_, argv_ + argc_);
            break;
        }
        int r = option(arg);
        if (r != kGoOn) return r;
    }
    return finish();
}

}  // namespace

std::string kp_options_usage(const char* app_name, const char* app_options_text,
                             const std::vector<std::string>& log_columns) {
    std::string text = std::string("usage: ") + app_name + " [common options] [app options]\n";
    if (app_options_text && *app_options_text) text += std::string(app_options_text) + "\n";
    text += kCommonOptions;
    if (log_columns.empty()) return text + kNoLogging;
    text += "  --logging FILE.csv     CSV log (append; header timestamp,app,event";
    // Columns "cpu" and "mem" make the header read "timestamp,app,event,cpu,mem".
    for (const std::string& c : log_columns) text += "," + c;
    text += ")\n";
    text += "  --interval SECONDS     logging sample interval (default 5, must be > 0)\n";
    return text;
}

// Fills `out` in place: options not given keep the caller's values, and those read before an error
// stay set.
int kp_options_parse(int argc, const char* const* argv, const char* app_name,
                     const char* app_version, const char* app_options_text,
                     const std::vector<std::string>& app_options,
                     const std::vector<std::string>& log_columns, KpOptions& out) {
    return Parser(argc, argv, app_name, app_version, app_options_text, app_options, log_columns,
                  out)
        .run();
}
