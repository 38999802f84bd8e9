/*
 * Reads processor times from Windows in two ways: one record per processor through ntdll, or
 * machine-wide times from GetSystemTimes when that fails. Both pass through counters_from_times,
 * so callers see the same unit either way. Each reader resets `out` only after its query has
 * succeeded.
 */
#include "app/cpu_source.h"

#include <windows.h>

namespace {

// SystemProcessorPerformanceInformation: one record per processor.
constexpr int kProcessorPerformanceClass = 8;
// The system fills an array of these, so the order and size of the fields are fixed; the record
// count is also worked out from this size.
struct ProcessorPerformance {
    LARGE_INTEGER idle, kernel, user, dpc, interrupt;
    ULONG interrupt_count;
};
using QuerySystemInformation = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
constexpr int kMaxProcessors = 1024;

// Looked up once: ntdll exports it, but it is no part of the Win32 API
// proper, so its absence is a case to handle, not a link error.
QuerySystemInformation query_function() {
    // The lookup runs on the first call and its result is kept, a null one included, so later
    // reads then go straight to the fallback.
    static const QuerySystemInformation query = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        FARPROC proc = ntdll ? GetProcAddress(ntdll, "NtQuerySystemInformation") : nullptr;
        return reinterpret_cast<QuerySystemInformation>(reinterpret_cast<void*>(proc));
    }();
    return query;
}

std::uint64_t ticks(const LARGE_INTEGER& v) { return std::uint64_t(v.QuadPart); }
// Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
std::uint64_t ticks(const FILETIME& v) { return (std::uint64_t(v.dwHighDateTime) << 32) | v.dwLowDateTime; }

void add_to(std::uint64_t* total, const std::uint64_t* counters) {
    for (int i = 0; i < kCpuCounterCount; ++i) total[i] += counters[i];
}

bool read_per_processor(CpuSample& out) {
    QuerySystemInformation query = query_function();
    if (!query) return false;
    std::vector<ProcessorPerformance> records(kMaxProcessors);
    ULONG bytes = 0;
    LONG status = query(kProcessorPerformanceClass, records.data(),
                        ULONG(records.size() * sizeof(ProcessorPerformance)), &bytes);
    // The buffer has room for kMaxProcessors records, and the byte count returned tells how many
    // were filled: 384 bytes at 48 each are 8 processors.
    size_t count = bytes / sizeof(ProcessorPerformance);
    if (status < 0 || count == 0) return false;
    out = CpuSample{};
    for (size_t i = 0; i < count && i < records.size(); ++i) {
        const ProcessorPerformance& r = records[i];
        CpuLine line{int(i), {}};
        counters_from_times({ticks(r.idle), ticks(r.kernel), ticks(r.user), ticks(r.dpc), ticks(r.interrupt)},
                            line.counters);
        // Sums the counters after their conversion, so the total equals the sum of the lines
        // exactly, with no rounding difference.
        add_to(out.total, line.counters);
        out.cpus.push_back(line);
    }
    return true;
}

// Machine-wide times only: the total, no per-processor lines.
bool read_machine_times(CpuSample& out) {
    FILETIME idle, kernel, user;
    if (!GetSystemTimes(&idle, &kernel, &user)) return false;
    out = CpuSample{};
    // GetSystemTimes does not give DPC and interrupt time separately. With 0 for both, that time
    // stays within the kernel part and counts as system.
    counters_from_times({ticks(idle), ticks(kernel), ticks(user), 0, 0}, out.total);
    return true;
}

}  // namespace

bool read_system_cpu(CpuSample& out) { return read_per_processor(out) || read_machine_times(out); }

const char* cpu_source_name() { return proc_stat_opens() ? nullptr : "Windows processor times"; }
