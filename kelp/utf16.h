// UTF-8 and UTF-16 for the wide-character calls of Windows (Windows build
// only): paths and the command line are UTF-8 everywhere else in the program.
#pragma once
#include <string>

// False, with `out` empty, when the bytes are not UTF-8.
bool kp_utf16(const std::string& utf8, std::wstring& out);
// Unpaired surrogates become U+FFFD rather than failing.
std::string kp_utf8(const std::wstring& utf16);
