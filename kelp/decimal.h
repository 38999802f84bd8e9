// Numbers as text for what a frame prints and shows, without the C library's
// formatted output: its locale and floating-point machinery cost more than
// the rest of a frame's text. The digits are printf's, byte for byte.
#pragma once
#include <cstddef>

// Room for kp_fixed's text of any value with up to 8 decimals, NUL included
// (-DBL_MAX has 309 digits).
constexpr size_t kKpFixedSize = 320;

// `v` with `decimals` digits after the point, as printf's "%.*f" writes it:
// the decimal nearest the double's own value, an exact half to the even
// digit, a minus sign for any negative value (-0.0 too). Into `out` (at
// least kKpFixedSize bytes) with its NUL; the length written. A text longer
// than the buffer (DBL_MAX with 9 or more decimals) is cut at its end.
int kp_fixed(double v, int decimals, char* out);

// Text built into a caller's buffer, cut off where the buffer ends; always
// NUL-terminated.
class KpText {
public:
    KpText(char* buf, size_t size);
    KpText& str(const char* s);
    // Left-aligned in `width` columns, as "%-*s".
    KpText& str_left(const char* s, int width);
    // Right-aligned in `width` columns, as "%*s".
    KpText& str_right(const char* s, int width);
    // As "%*.*f": right-aligned in `width` columns.
    KpText& fixed(double v, int decimals, int width = 0);
    KpText& integer(long v);
    const char* c_str() const { return buf_; }
    size_t size() const { return len_; }

private:
    KpText& put(char c);
    char* buf_;
    size_t size_, len_ = 0;
};
