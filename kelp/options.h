// The common command line of every toolkit application.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct KpTheme;

struct KpOptions {
    const KpTheme* theme = nullptr;  // null: no theme chosen
    std::int32_t width = 0;          // 0: the application picks its size
    std::int32_t height = 0;
    bool fullscreen = false;
    std::string screenshot_path;     // empty: no screenshot
    std::int32_t verbosity = 0;      // 1 --verbose, -1 --quiet
    std::string log_path;            // empty: no CSV log
    double interval = 5.0;           // logging sample interval, seconds
    std::string render_mode;         // empty: not given
    bool prerender = false;
    std::vector<std::string> rest;   // arguments left for the application
};

extern KpOptions g_opts;

// 0: go on (theme and render mode applied); 1: request answered, exit 0;
// 2: bad command line or environment, reported on stderr, exit 2.
int kp_options_parse(int argc, const char* const* argv, const char* app_name,
                     const char* app_version, const char* app_options_text,
                     const std::vector<std::string>& app_options,
                     const std::vector<std::string>& log_columns, KpOptions& out);

// The complete usage text.
std::string kp_options_usage(const char* app_name, const char* app_options_text,
                             const std::vector<std::string>& log_columns);
