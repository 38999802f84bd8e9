// The metrics page an exporter serves: the Prometheus text format (0.0.4)
// and OpenMetrics (1.0), read line by line into samples. Pages come from the
// network, so every line read is checked and a bad one ends the read with
// a message naming it; nothing on a page can make the reader overrun or loop.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct ExpoLabel {
    std::string name, value;  // the value with its escapes undone
};

// One sample line: the metric's name, its labels in page order, its value.
struct ExpoSample {
    std::string name;
    std::vector<ExpoLabel> labels;
    double value = 0;
    // The label's value, or null when the sample has no such label.
    const std::string* label(std::string_view label_name) const;
};

enum class ExpoFormat { kText, kOpenMetrics };

// The format a response's Content-Type names: OpenMetrics for
// "application/openmetrics-text", the text format otherwise.
ExpoFormat expo_format_of(std::string_view content_type);

struct ExpoResult {
    std::string error;  // empty when the whole page was read
    size_t lines = 0;   // lines read, the bad one included
};

// Reads `page`, keeping the samples whose metric name `wanted` accepts (all
// of them when it is null) in `out`, which is cleared first. Comments and
// the samples kept are checked whole; a sample of another metric only as
// far as its name, since a page is mostly other metrics. On a bad line, the
// read stops: `out` keeps what came before and the message says what is
// wrong and where ("line 3: ...").
ExpoResult parse_exposition(std::string_view page, ExpoFormat format, std::vector<ExpoSample>& out,
                            bool (*wanted)(std::string_view name) = nullptr);
