// How a frame reads as text, wherever the program shows or prints it: one
// share, the frame on stdout, the steal note, and the latest shares of the
// summary and the stop line.
#pragma once
#include <string>

// A steal share above this gets the note.
constexpr double kStealNoteAbove = 0.1;

// "12.5%": one decimal, the digits printf's "%.1f%%" writes; "--" for no
// share (a CPU just come back).
std::string share_text(double pct);

// The bar and nine share lines (and the steal note) on stdout, flushed.
void print_frame(const double* pct, const char* bar);

// "note: steal time 15.0% -- this VM is sharing its host CPU" for a frame's
// nine shares whose steal share is above kStealNoteAbove; empty otherwise.
std::string steal_note(const double* pct);

// "3 frames; user 40.0%, system 10.0%, idle 30.0% (latest)": how many
// frames were seen and the latest frame's shares.
std::string latest_shares_text(long frames, const double* pct);
