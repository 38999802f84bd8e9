#include "app/idle_wait.h"

bool idle_wait_timed_out(Display*, long seconds, long microseconds) {
    unsigned ms = unsigned(seconds) * 1000u + unsigned(microseconds) / 1000u;
    return kp_win32_wait_input(ms) == 0;
}
