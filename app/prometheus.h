// A Prometheus server as the source of a fleet: the query for the CPU time
// of every machine it scrapes (narrowed by a label selector), and its HTTP
// API's JSON answers turned into one CPU sample per machine, by the same
// reading as an exporter's page.
#pragma once
#include <string>
#include <vector>

#include "app/sampling.h"
#include "kelp/http.h"

// One machine as Prometheus has it: its instance label, its counters and
// when the newest of them was scraped (seconds since the epoch).
struct FleetMember {
    std::string instance;
    CpuSample sample{};
    double newest = 0;
};

// The series selector of CPU time narrowed by `match` ("{job=\"node\"}" or
// empty); false with a message for a selector that is not one.
bool cpu_selector(const std::string& match, std::string& selector, std::string& error);
// The newest scrape time of each machine's CPU time under `selector`:
// node_cpu_guest_seconds_total is left out, whose series have the same
// labels as node_cpu_seconds_total's and so cannot share a vector with them.
std::string scrape_time_query(const std::string& selector);
// The API path of an instant query, or of a range query over `steps`
// intervals ending at `end` (seconds since the epoch).
std::string instant_query_path(const KpUrl& server, const std::string& query);
std::string range_query_path(const KpUrl& server, const std::string& query, double end, double interval, int steps);

// An instant query's answer (a vector) into one member per instance, in the
// order of their names; `newest` stays 0.
bool members_from_vector(const std::string& json, std::vector<FleetMember>& out, std::string& error);
// `max by (instance) (timestamp(...))`'s answer into the members' `newest`.
bool scrape_times_from_vector(const std::string& json, std::vector<FleetMember>& members, std::string& error);
// A range query's answer (a matrix) into the members at each step, oldest first.
bool members_from_matrix(const std::string& json, std::vector<std::vector<FleetMember>>& steps, std::string& error);
