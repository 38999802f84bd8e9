// Watching other machines (--source URL, once or more): the options, and
// the rounds of fetches the event loop starts at each sample's deadline and
// turns into frames once every machine has answered or the round's time is
// up. The event loop never waits for the network.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Takes --source options from the arguments the toolkit left; 0 to go on,
// 2 after a message on stderr for a bad one.
int fleet_options(const std::vector<std::string>& args);
// Whether other machines are watched instead of this one.
bool fleet_active();
// How many machines (the fifth button says "Per host" for more than one).
size_t fleet_size();

// Machine `index`'s name, "host:port".
std::string fleet_host_name(int index);

// The latest counters of the machines that answered, summed, for the log's
// thread; 0, or -1 before any answered.
int fleet_log_counters(std::uint64_t* out);

// Starts tracking: forgets every machine's baseline and fetches them all.
void fleet_start();
// The sample's deadline has come: fetches every machine that is not still
// busy with the previous one.
void fleet_sample();
// While a round is open, how soon to look again, in seconds; 0 for none.
double fleet_poll_wait();
// Closes the open round when it is complete or its time is up: the frame
// and the status line. True when it changed the window.
bool fleet_poll();
