/*
 * Joins up to two remarks about a frame with " -- ", giving an empty note when neither applies.
 */
#include "app/frame_warning.h"

#include <cstdio>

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
