#include "kelp/quote.h"

#include <cstdio>

// C0 controls and DEL; the bytes of UTF-8 characters stay as they are.
std::string kp_quoted(const std::string& text) {
    std::string q;
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            q += char(c);
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        q += hex;
    }
    return q;
}
