/*
 * Gets the computer name and process id from the Win32 API.
 */
#include "app/host.h"

#include <windows.h>

std::string host_name() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size)) return "";
    return std::string(name, size);
}

long process_id() { return long(GetCurrentProcessId()); }
