// libFuzzer target: any bytes as an exporter page, in both formats, through
// the reader and the CPU counters taken from it. Built and run by
// scripts/sanitize.sh under AddressSanitizer and UBSan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/exporter_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view page(reinterpret_cast<const char*>(data), size);
    for (ExpoFormat format : {ExpoFormat::kText, ExpoFormat::kOpenMetrics}) {
        std::vector<ExpoSample> samples;
        ExpoResult r = parse_exposition(page, format, samples);
        if (samples.size() > r.lines) std::abort();  // at most one sample a line
        CpuSample cpu;
        std::string error;
        if (cpu_sample_from_page(samples, cpu, error) != error.empty()) std::abort();  // a reason for every refusal
    }
    return 0;
}
