/*
 * Decides whether a sample came late enough to mention, and joins that and a backward counter into
 * one note.
 */
#include "app/frame_warning.h"

#include <cstdio>

double sample_lateness(double elapsed_s, double interval_s) {
    double late = elapsed_s - interval_s;
    // At an interval of 1.0 s, 1.7 s elapsed gives 0.7, while 1.4 s gives 0.
    return late > interval_s / 2 ? late : 0.0;
}

std::string frame_warning(bool counter_backwards, double late_s) {
    std::string note;
    if (counter_backwards) note = "a counter went backwards; counted as 0";
    if (late_s > 0) {
        char late[64];
        std::snprintf(late, sizeof late, "sample late by %.1f s", late_s);
        note += (note.empty() ? "" : " -- ") + std::string(late);
    }
    return note;
}
