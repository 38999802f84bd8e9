/*
 * Builds the queries and API paths for a Prometheus server and turns its JSON answers into fleet
 * members. A selector from cpu_selector goes into a query and the query into a path; the answer's
 * text is then parsed, checked by result_of and split into samples grouped by instance, and
 * members_of makes one CPU sample of each group. scrape_times_from_vector only fills in members
 * that already exist, so it comes after members_from_vector. Nothing is kept between calls.
 */
#include "app/prometheus.h"

#include <cmath>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "app/exporter_page.h"

namespace {

using nlohmann::json;

// scrape_time_query searches a selector for exactly this text, so cpu_selector has to put it in
// unchanged.
const std::string kCpuNames = "__name__=~\"node_cpu_seconds_total|node_cpu_guest_seconds_total|windows_cpu_time_total\"";
const std::string kTimedNames = "__name__=~\"node_cpu_seconds_total|windows_cpu_time_total\"";

std::string url_escaped(const std::string& s) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up are valid for isalnum and print as two hex digits; a
    // space becomes %20 and '{' becomes %7B.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// The API's "data" of the expected result type, or null with the reason.
const json* result_of(const json& answer, const char* type, std::string& error) {
    // Text that failed to parse ends here too, since a discarded value is no object. The comma
    // sets the message and then returns null.
    if (!answer.is_object()) return error = "not an answer of the Prometheus API", nullptr;
    auto status = answer.find("status");
    if (status == answer.end() || *status != "success") {
        auto why = answer.find("error");
        error = "Prometheus refused the query";
        if (why != answer.end() && why->is_string()) error += ": " + why->get<std::string>();
        return nullptr;
    }
    auto data = answer.find("data");
    if (data == answer.end() || !data->is_object() || data->value("resultType", "") != type)
        return error = "not an answer of the Prometheus API", nullptr;
    auto result = data->find("result");
    if (result == data->end() || !result->is_array()) return error = "not an answer of the Prometheus API", nullptr;
    // Points into `answer`, so callers keep the parsed document in a local for as long as they
    // read the result.
    return &*result;
}

// A [time, "value"] pair's value; false when it is not one.
bool pair_value(const json& pair, double& value) {
    if (!pair.is_array() || pair.size() != 2 || !pair[1].is_string()) return false;
    const std::string& text = pair[1].get_ref<const std::string&>();
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text has to be the number: "0.5x" stops early and fails. Empty text would also
    // stop at its terminator, hence the separate test.
    return end && *end == '\0' && !text.empty();
}

// A series' labels as an exposition sample, its name from __name__.
bool sample_of(const json& metric, double value, ExpoSample& out, std::string& instance) {
    // `instance` is set only when the label is there, so callers pass in an empty string; series
    // without the label then share the group "".
    if (!metric.is_object()) return false;
    out = ExpoSample{};
    out.value = value;
    for (auto it = metric.begin(); it != metric.end(); ++it) {
        if (!it.value().is_string()) return false;
        const std::string& v = it.value().get_ref<const std::string&>();
        if (it.key() == "__name__") out.name = v;
        else if (it.key() == "instance") instance = v;
        else out.labels.push_back({it.key(), v});
    }
    return true;
}

using SamplesByInstance = std::map<std::string, std::vector<ExpoSample>>;

// The map's order gives members sorted by instance. One instance whose samples make no CPU sample
// fails the whole answer, with its name before the reason.
bool members_of(const SamplesByInstance& by_instance, std::vector<FleetMember>& out, std::string& error) {
    out.clear();
    for (const auto& [instance, samples] : by_instance) {
        FleetMember m;
        m.instance = instance;
        std::string why;
        if (!cpu_sample_from_page(samples, m.sample, why)) return error = instance + ": " + why, false;
        out.push_back(std::move(m));
    }
    return true;
}

// No exceptions: a page that is not JSON is a value to look at.
json parsed(const std::string& text) { return json::parse(text, nullptr, false); }

}  // namespace

bool cpu_selector(const std::string& match, std::string& selector, std::string& error) {
    std::string inner;
    if (!match.empty()) {
        // The size test matters for a lone "{" or "}", which has no pair of braces to strip. "{}"
        // passes and leaves `inner` empty, so no stray comma is added below.
        if (match.size() < 2 || match.front() != '{' || match.back() != '}') {
            error = "--match wants a label selector such as {job=\"node\"}";
            return false;
        }
        inner = match.substr(1, match.size() - 2);
    }
    selector = "{" + kCpuNames + (inner.empty() ? "" : "," + inner) + "}";
    return true;
}

std::string scrape_time_query(const std::string& selector) {
    std::string timed = selector;
    if (size_t at = timed.find(kCpuNames); at != std::string::npos) timed.replace(at, kCpuNames.size(), kTimedNames);
    return "max by (instance) (timestamp(" + timed + "))";
}

std::string instant_query_path(const KpUrl& server, const std::string& query) {
    // A server given by its metrics page counts as having no base path. Trailing slashes go, so
    // "/prom/" leads to "/prom/api/v1/query".
    std::string base = server.path == "/metrics" ? "" : server.path;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/api/v1/query?query=" + url_escaped(query);
}

std::string range_query_path(const KpUrl& server, const std::string& query, double end, double interval, int steps) {
    std::string path = instant_query_path(server, query);
    // 14 is the length of "/api/v1/query?", which instant_query_path has just put in, so the find
    // succeeds.
    path.replace(path.find("/api/v1/query?"), 14, "/api/v1/query_range?");
    char range[128];
    // With end 1000, interval 5 and 12 steps the start is 940. Both ends count, which makes up to
    // 13 points for 12 intervals.
    std::snprintf(range, sizeof range, "&start=%.3f&end=%.3f&step=%.3f", end - interval * steps, end, interval);
    return path + range;
}

bool members_from_vector(const std::string& text, std::vector<FleetMember>& out, std::string& error) {
    json answer = parsed(text);
    const json* result = result_of(answer, "vector", error);
    if (!result) return false;
    SamplesByInstance by_instance;
    for (const json& series : *result) {
        ExpoSample s;
        std::string instance;
        double value = 0;
        // The order of the tests matters: looking up a missing key in a const object is undefined,
        // so contains comes before each [].
        if (!series.is_object() || !series.contains("metric") || !series.contains("value") ||
            !pair_value(series["value"], value) || !sample_of(series["metric"], value, s, instance))
            return error = "not an answer of the Prometheus API", false;
        // An instance has many series, told apart by their labels, and all of them feed its one
        // CPU sample.
        by_instance[instance].push_back(std::move(s));
    }
    return members_of(by_instance, out, error);
}

bool scrape_times_from_vector(const std::string& text, std::vector<FleetMember>& members, std::string& error) {
    json answer = parsed(text);
    const json* result = result_of(answer, "vector", error);
    if (!result) return false;
    for (const json& series : *result) {
        double value = 0;
        if (!series.is_object() || !series.contains("metric") || !series["metric"].is_object() ||
            !series.contains("value") || !pair_value(series["value"], value))
            return error = "not an answer of the Prometheus API", false;
        std::string instance = series["metric"].value("instance", "");
        // An instance with no member is passed over, and a member the answer does not mention
        // keeps its `newest`.
        for (FleetMember& m : members)
            if (m.instance == instance) m.newest = value;
    }
    return true;
}

bool members_from_matrix(const std::string& text, std::vector<std::vector<FleetMember>>& steps, std::string& error) {
    json answer = parsed(text);
    const json* result = result_of(answer, "matrix", error);
    if (!result) return false;
    // Grouped by time first, because the answer lists whole series while the caller wants whole
    // steps; the map also puts the steps oldest first.
    std::map<double, SamplesByInstance> by_time;
    for (const json& series : *result) {
        if (!series.is_object() || !series.contains("metric") || !series.contains("values") ||
            !series["values"].is_array())
            return error = "not an answer of the Prometheus API", false;
        for (const json& pair : series["values"]) {
            ExpoSample s;
            std::string instance;
            double value = 0;
            // pair_value goes first: it proves the pair an array of two, which makes pair[0] valid
            // to read.
            if (!pair_value(pair, value) || !pair[0].is_number() || !sample_of(series["metric"], value, s, instance))
                return error = "not an answer of the Prometheus API", false;
            by_time[pair[0].get<double>()][instance].push_back(std::move(s));
        }
    }
    // Cleared only once every series has been read, so a malformed answer leaves the caller's
    // steps as they were. A failure in members_of below leaves them partly filled.
    steps.clear();
    for (const auto& [time, by_instance] : by_time) {
        steps.emplace_back();
        if (!members_of(by_instance, steps.back(), error)) return false;
    }
    return true;
}
