// Text from outside (option and environment values, paths, bytes of files)
// as a message may repeat it on a terminal: control bytes become \xHH, so
// that no escape sequence in them reaches the terminal.
#pragma once
#include <string>

std::string kp_quoted(const std::string& text);
