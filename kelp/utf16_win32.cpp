/*
 * Converts between UTF-8 and UTF-16 by calling the Windows converter twice, first for the length,
 * then to fill a string of that size.
 */
#include "kelp/utf16.h"

#include <windows.h>

bool kp_utf16(const std::string& utf8, std::wstring& out) {
    out.clear();
    if (utf8.empty()) return true;
    // The converter rejects a zero length, hence the early return above; the flag makes malformed
    // bytes yield 0.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return false;
    out.resize(size_t(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), out.data(), n);
    return true;
}

std::string kp_utf8(const std::wstring& utf16) {
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}
