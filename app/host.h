// What the window's properties say about the process that shows it.
#pragma once
#include <string>

// The name of this machine, empty when it cannot be had.
std::string host_name();
long process_id();
