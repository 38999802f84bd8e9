// The CPU counters of an exporter's metrics page: node_exporter's
// node_cpu_seconds_total and node_cpu_guest_seconds_total, or
// windows_exporter's windows_cpu_time_total, turned into /proc/stat's ten
// counters per CPU in its unit (1/100 s) and summed into the aggregate.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/exposition.h"
#include "app/sampling.h"

// Whether a metric of this name carries CPU time that the page reading keeps.
bool is_cpu_metric(std::string_view name);

// The CPUs of a page's samples (read with is_cpu_metric) in `out`, ordered by
// CPU; false with a message in `error` when the page has no CPU metrics, a
// series twice, or a value that is not a number of seconds.
bool cpu_sample_from_page(const std::vector<ExpoSample>& samples, CpuSample& out, std::string& error);
