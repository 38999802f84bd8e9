#include "app/cpu_source.h"

// Linux has /proc/stat only: without it there are no counters to read.
bool read_system_cpu(CpuSample&) { return false; }

const char* cpu_source_name() { return nullptr; }
