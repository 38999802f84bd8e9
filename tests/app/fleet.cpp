// Rounds of machines' readings into frames: each machine's delta against
// its own previous reading, machines without a fresh one left out and named
// in the note, a reboot left out of its one frame, and the status line.
#include <gtest/gtest.h>

#include "app/fleet.h"

namespace {

PageReading ok(std::vector<std::uint64_t> total) {
    PageReading r;
    r.ok = true;
    std::copy(total.begin(), total.end(), r.sample.total);
    r.sample.cpus.push_back(CpuLine{0, {}});
    std::copy(total.begin(), total.end(), r.sample.cpus[0].counters);
    return r;
}
PageReading failed(const char* why) {
    PageReading r;
    r.error = why;
    return r;
}
std::vector<std::uint64_t> delta_of(const RoundOutcome& o) { return {o.delta, o.delta + kCpuCounterCount}; }

std::vector<Machine> machines(std::initializer_list<const char*> names) {
    std::vector<Machine> m;
    for (const char* n : names) {
        m.emplace_back();
        m.back().name = n;
    }
    return m;
}

TEST(Fleet, EachMachinesDeltaIsItsOwnAndFailuresAreLeftOut) {
    std::vector<Machine> m = machines({"a:1", "b:2", "c:3"});
    RoundOutcome o = take_round(m, {ok({10, 0, 10, 80}), ok({100, 0, 0, 100}), failed("connection refused")}, "10:00:00");
    EXPECT_FALSE(o.frame);  // baselines only
    EXPECT_EQ(o.changes, std::vector<std::string>{"c:3: connection refused"});
    EXPECT_EQ(o.note, "left out: c:3 since 10:00:00 (connection refused)");
    EXPECT_EQ(fleet_status(m), "watching 3 machines... c:3: connection refused");

    o = take_round(m, {ok({20, 0, 20, 160}), failed("timed out"), ok({5, 5, 5, 5})}, "10:00:01");
    EXPECT_TRUE(o.frame);
    EXPECT_EQ(delta_of(o), (std::vector<std::uint64_t>{10, 0, 10, 80, 0, 0, 0, 0, 0, 0}));  // a alone: c is new again
    EXPECT_EQ(o.changes, (std::vector<std::string>{"b:2: timed out", "c:3: answering again"}));
    EXPECT_EQ(o.note, "left out: b:2 since 10:00:01 (timed out)");
    ASSERT_EQ(o.hosts.size(), 2u);
    EXPECT_EQ(o.hosts[1].id, 2);
    EXPECT_TRUE(o.cpus.empty());  // per-CPU lines only for a single machine

    // b answers again, but its old reading is not its baseline: only a and c count.
    o = take_round(m, {ok({30, 0, 30, 240}), ok({200, 0, 0, 200}), ok({6, 6, 6, 6})}, "10:00:02");
    EXPECT_EQ(delta_of(o), (std::vector<std::uint64_t>{11, 1, 11, 81, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(o.note, "");
    EXPECT_EQ(fleet_status(m), "watching 3 machines...");
}

TEST(Fleet, ARebootIsLeftOutOfItsOneFrame) {
    std::vector<Machine> m = machines({"a:1", "b:2"});
    take_round(m, {ok({100, 0, 100, 800}), ok({10, 0, 10, 80})}, "t");
    RoundOutcome o = take_round(m, {ok({5, 0, 5, 40}), ok({20, 0, 20, 160})}, "t");
    EXPECT_EQ(delta_of(o), (std::vector<std::uint64_t>{10, 0, 10, 80, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(o.note, "a:1 restarted (its counters went back); left out of this frame");
    o = take_round(m, {ok({15, 0, 5, 40}), ok({20, 0, 20, 160})}, "t");
    EXPECT_EQ(delta_of(o), (std::vector<std::uint64_t>{10, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(o.note, "");
}

TEST(Fleet, OneMachineNamesItselfAndGivesItsCpus) {
    std::vector<Machine> m = machines({"node1:9100"});
    EXPECT_EQ(fleet_status(m), "watching node1:9100...");
    take_round(m, {ok({1, 0, 1, 8})}, "t");
    RoundOutcome o = take_round(m, {ok({2, 0, 2, 16})}, "t");
    EXPECT_EQ(o.cpus.size(), 1u);
    take_round(m, {failed("not found (HTTP 404)")}, "t");
    EXPECT_EQ(fleet_status(m), "watching node1:9100... not found (HTTP 404)");
    std::vector<Machine> many = machines({"a:1", "b:2", "c:3"});
    take_round(many, {failed("timed out"), failed("connection refused"), failed("timed out")}, "t");
    EXPECT_EQ(fleet_status(many), "watching 3 machines... a:1: timed out (and 2 more)");
}

}  // namespace
