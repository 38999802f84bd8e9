// UTF-8 and UTF-16 for the wide-character calls of Windows (Windows build
// only): paths and the command line are UTF-8 everywhere else in the program.
#pragma once
#include <string>

// Invalid input becomes U+FFFD rather than failing.
std::wstring kp_utf16(const std::string& utf8);
std::string kp_utf8(const std::wstring& utf16);
