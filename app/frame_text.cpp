#include "app/frame_text.h"

#include <cmath>

#include "app/sampling.h"
#include "kelp/console.h"
#include "kelp/decimal.h"

std::string share_text(double pct) {
    if (!std::isfinite(pct)) return "--";
    char digits[kKpFixedSize];
    kp_fixed(pct, 1, digits);
    return std::string(digits) + "%";
}

// The frame is put together in one buffer and written at once: printf's
// formatting of ten lines cost more than the rest of a sample.
void print_frame(const double* pct, const char* bar) {
    char buf[1024];
    KpText text(buf, sizeof buf);
    text.str(bar).str("\n");
    for (int s = 0; s < kShareCount; ++s)
        text.str("  ").str_left(SEGNM[s], 7).str(" ").str_right(share_text(pct[s]).c_str(), 6).str("\n");
    std::string note = steal_note(pct);
    if (!note.empty()) text.str(note.c_str()).str("\n");
    kp_print(text.c_str(), text.size());
}

std::string steal_note(const double* pct) {
    if (!(pct[kStealShare] > kStealNoteAbove)) return "";
    return "note: steal time " + share_text(pct[kStealShare]) + " -- this VM is sharing its host CPU";
}

std::string latest_shares_text(long frames, const double* pct) {
    return std::to_string(frames) + " frames; user " + share_text(pct[kUserShare]) + ", system " +
           share_text(pct[kSystemShare]) + ", idle " + share_text(pct[kIdleShare]) + " (latest)";
}
