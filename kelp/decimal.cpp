#include "kelp/decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const std::uint64_t kScale[] = {1, 10, 100, 1000};
constexpr int kMostDecimals = 3;
// Below this a 53-bit mantissa times 1000 fits in 64 bits.
constexpr double kLargestExact = 1e15;

// a * scale rounded to an integer (0 <= a < kLargestExact), worked out on
// the double's integer mantissa so that nothing rounds on the way: the
// product is exact and an exact half goes to the even integer.
std::uint64_t scaled_round(double a, std::uint64_t scale) {
    int exp = 0;
    double frac = std::frexp(a, &exp);  // a = frac * 2^exp, frac in [0.5, 1)
    std::uint64_t product = std::uint64_t(std::ldexp(frac, 53)) * scale;
    int shift = 53 - exp;  // a * scale = product / 2^shift, shift >= 3
    // A shift that wide means a < 2^-11, so a * 1000 < 0.5 (and it would be undefined).
    if (a == 0 || shift >= 64) return 0;
    std::uint64_t whole = product >> shift, rest = product & ((std::uint64_t(1) << shift) - 1);
    std::uint64_t half = std::uint64_t(1) << (shift - 1);
    return whole + (rest > half || (rest == half && (whole & 1)) ? 1 : 0);
}

}  // namespace

int kp_fixed(double v, int decimals, char* out) {
    if (decimals < 0 || decimals > kMostDecimals || !(std::fabs(v) < kLargestExact)) {
        // snprintf tells the length the whole text would have; the caller
        // gets what it holds.
        int wanted = std::snprintf(out, kKpFixedSize, "%.*f", decimals, v);
        if (wanted < 0) out[0] = '\0';
        return wanted < 0 ? 0 : std::min(wanted, int(kKpFixedSize) - 1);
    }
    std::uint64_t n = scaled_round(std::fabs(v), kScale[decimals]);
    char digits[24];  // least significant first
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0 || count <= decimals);
    char* p = out;
    if (std::signbit(v)) *p++ = '-';
    for (int i = count - 1; i >= 0; --i) {
        *p++ = digits[i];
        if (i == decimals && decimals > 0) *p++ = '.';
    }
    *p = '\0';
    return int(p - out);
}

KpText::KpText(char* buf, size_t size) : buf_(buf), size_(size) {
    if (size_ > 0) buf_[0] = '\0';
}

KpText& KpText::put(char c) {
    if (len_ + 1 < size_) {
        buf_[len_++] = c;
        buf_[len_] = '\0';
    }
    return *this;
}

KpText& KpText::str(const char* s) {
    while (*s) put(*s++);
    return *this;
}

KpText& KpText::str_left(const char* s, int width) {
    int n = 0;
    for (; s[n]; ++n) put(s[n]);
    for (; n < width; ++n) put(' ');
    return *this;
}

KpText& KpText::str_right(const char* s, int width) {
    for (int n = int(std::strlen(s)); n < width; ++n) put(' ');
    return str(s);
}

KpText& KpText::fixed(double v, int decimals, int width) {
    char text[kKpFixedSize];
    kp_fixed(v, decimals, text);
    return str_right(text, width);
}

KpText& KpText::integer(long v) {
    char digits[24];  // least significant first
    int count = 0;
    unsigned long n = v < 0 ? 0ul - (unsigned long)v : (unsigned long)v;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (v < 0) put('-');
    while (count > 0) put(digits[--count]);
    return *this;
}
