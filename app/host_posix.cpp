/*
 * Gets the host name and process id through POSIX calls.
 */
#include "app/host.h"

#include <climits>
#include <unistd.h>

std::string host_name() {
    char name[HOST_NAME_MAX + 1] = "";
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

long process_id() { return long(getpid()); }
