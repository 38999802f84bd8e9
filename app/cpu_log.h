// What the CSV log of --logging holds: the program's name, the raw
// cumulative counters it logs, and how they are read for a row.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kelp/csv_logger.h"

// "procslice", the user, system, idle and iowait columns, and their values
// from /proc/stat (the system's own counters where it cannot be opened).
const KpLogRow& cpu_log_row();

// The logged counters of the aggregate line of `stat_path`, "0" each where
// it has none; where the file cannot be opened at all, those
// `system_total` reads (0 on success), else "0" each.
std::vector<std::string> cpu_log_values_from(const char* stat_path, int (*system_total)(std::uint64_t*));
