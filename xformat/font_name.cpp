#include "xformat/font_name.h"

#include <cstdlib>
#include <vector>

namespace xformat {

namespace {

constexpr size_t kPixelSizeField = 7;
constexpr long kMostPixels = 0xffff;  // X's sizes are 16-bit

std::vector<std::string> xlfd_fields(const std::string& name) {
    std::vector<std::string> fields(1);
    for (char c : name) {
        if (c == '-')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Empty where the name has no field 7.
std::string with_field7(const std::string& name, const std::string& value) {
    std::vector<std::string> fields = xlfd_fields(name);
    if (fields.size() <= kPixelSizeField) return "";
    fields[kPixelSizeField] = value;
    std::string joined = fields[0];
    for (size_t i = 1; i < fields.size(); ++i) joined += "-" + fields[i];
    return joined;
}

}  // namespace

int xlfd_pixel_size(const std::string& name) {
    std::vector<std::string> fields = xlfd_fields(name);
    if (fields.size() <= kPixelSizeField) return 0;
    long size = std::strtol(fields[kPixelSizeField].c_str(), nullptr, 10);
    return size > 0 && size <= kMostPixels ? int(size) : 0;
}

std::string xlfd_with_pixel_size(const std::string& name, int size) {
    std::string named = with_field7(name, std::to_string(size));
    return named.empty() ? name : named;
}

std::string xlfd_any_pixel_size(const std::string& name) { return with_field7(name, "*"); }

}  // namespace xformat
