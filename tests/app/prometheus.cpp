// The Prometheus API's answers into machines: series grouped by instance
// into the same counters as an exporter's page, scrape times, the history
// of a range query, and answers that are refusals or not the API's at all.
#include <gtest/gtest.h>

#include "app/prometheus.h"

namespace {

// Copies the plain array into a vector, so that one EXPECT_EQ compares all the counters and prints
// them when they differ.
std::vector<std::uint64_t> counters(const std::uint64_t* c) { return {c, c + kCpuCounterCount}; }

// Each value is a pair of query time and number, the number written as a string of seconds. The
// two instances use different exporters' metric names, and b:9100 comes before a:9182, so the
// order of the result cannot pass for the order of the machines.
const char kVector[] = R"({"status":"success","data":{"resultType":"vector","result":[
 {"metric":{"__name__":"node_cpu_seconds_total","cpu":"0","instance":"b:9100","job":"node","mode":"user"},"value":[1700000000.5,"6.07"]},
 {"metric":{"__name__":"node_cpu_seconds_total","cpu":"0","instance":"b:9100","job":"node","mode":"idle"},"value":[1700000000.5,"40"]},
 {"metric":{"__name__":"node_cpu_guest_seconds_total","cpu":"0","instance":"b:9100","job":"node","mode":"user"},"value":[1700000000.5,"0.07"]},
 {"metric":{"__name__":"windows_cpu_time_total","core":"0,0","instance":"a:9182","mode":"user"},"value":[1700000000.5,"3"]}
]}})";

TEST(Prometheus, AnInstantAnswerBecomesOneMachinePerInstance) {
    std::vector<FleetMember> members;
    std::string error;
    ASSERT_TRUE(members_from_vector(kVector, members, error)) << error;
    ASSERT_EQ(members.size(), 2u);
    // The machines are ordered by instance name, not by their place in the answer.
    EXPECT_EQ(members[0].instance, "a:9182");
    EXPECT_EQ(counters(members[0].sample.total), (std::vector<std::uint64_t>{300, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(members[1].instance, "b:9100");
    // Seconds become hundredths: 6.07 gives 607 and 40 gives 4000. The guest series goes to index
    // 8 as 7 and is not added to the user counter.
    EXPECT_EQ(counters(members[1].sample.total), (std::vector<std::uint64_t>{607, 0, 0, 4000, 0, 0, 0, 0, 7, 0}));
    ASSERT_TRUE(scrape_times_from_vector(
        R"({"status":"success","data":{"resultType":"vector","result":[{"metric":{"instance":"b:9100"},"value":[1700000001,"1699999999.25"]}]}})",
        members, error));
    // An instance that the answer does not name keeps 0 as its scrape time.
    EXPECT_EQ(members[0].newest, 0);
    // The scrape time is the quoted value, not the query's own time of 1700000001 beside it. Its
    // .25 is exact in binary, so plain equality holds.
    EXPECT_EQ(members[1].newest, 1699999999.25);
}

TEST(Prometheus, ARangeAnswerGivesTheMachinesAtEachStep) {
    std::vector<std::vector<FleetMember>> steps;
    std::string error;
    // b has values at times 10, 11 and 12, c at 11 alone, so the series do not line up by index
    // and must be matched by time.
    ASSERT_TRUE(members_from_matrix(R"({"status":"success","data":{"resultType":"matrix","result":[
 {"metric":{"__name__":"node_cpu_seconds_total","cpu":"0","instance":"b","mode":"user"},"values":[[10,"1"],[11,"2"],[12,"4"]]},
 {"metric":{"__name__":"node_cpu_seconds_total","cpu":"0","instance":"c","mode":"user"},"values":[[11,"5"]]}]}})",
                                    steps, error))
        << error;
    // One step for each distinct time. c belongs to the middle one, although its value is the
    // first in its own list.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].size(), 1u);
    ASSERT_EQ(steps[1].size(), 2u);
    EXPECT_EQ(steps[1][1].instance, "c");
    // b's 4 seconds at time 12, again in hundredths.
    EXPECT_EQ(steps[2][0].sample.total[0], 400u);
}

TEST(Prometheus, RefusalsAndForeignAnswersAreNamed) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"status":"error","errorType":"bad_data","error":"parse error at char 5"})",
         "Prometheus refused the query: parse error at char 5"},
        {"<html>not json</html>", "not an answer of the Prometheus API"},
        {R"({"status":"success","data":{"resultType":"matrix","result":[]}})", "not an answer of the Prometheus API"},
        {R"({"status":"success","data":{"resultType":"vector","result":[{"metric":{},"value":[1,2]}]}})",
         "not an answer of the Prometheus API"},
        {R"({"status":"success","data":{"resultType":"vector","result":[{"metric":{"__name__":"node_cpu_seconds_total","cpu":"0","mode":"user","instance":"x"},"value":[1,"NaN"]}]}})",
         "x: a CPU time that is not a number of seconds (node_cpu_seconds_total)"},
    };
    // The cases are the server's own refusal, text that is not JSON, a matrix where a vector is
    // wanted, and a series with no instance and an unquoted value. The last has the right form but
    // holds NaN, which no counter can hold, so the error names the machine and the metric.
    for (const Case& c : cases) {
        std::vector<FleetMember> members;
        std::string error;
        EXPECT_FALSE(members_from_vector(c.json, members, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(Prometheus, SelectorsAndQueryPaths) {
    std::string selector, error;
    // The user's matchers are put after the one for the metric names, inside the same braces.
    ASSERT_TRUE(cpu_selector("{job=\"node\"}", selector, error));
    EXPECT_EQ(selector,
              "{__name__=~\"node_cpu_seconds_total|node_cpu_guest_seconds_total|windows_cpu_time_total\",job=\"node\"}");
    ASSERT_TRUE(cpu_selector("", selector, error));
    // With no matchers to add there must be no comma left behind the name matcher.
    EXPECT_EQ(selector, "{__name__=~\"node_cpu_seconds_total|node_cpu_guest_seconds_total|windows_cpu_time_total\"}");
    // A selector without its braces is refused, not completed.
    EXPECT_FALSE(cpu_selector("job=\"node\"", selector, error));
    EXPECT_EQ(error, "--match wants a label selector such as {job=\"node\"}");
    KpUrl server;
    ASSERT_TRUE(kp_parse_url("http://prom:9090", server, error));
    // Everything with a meaning in a URL is percent-encoded; the space becomes %20 and not a plus
    // sign.
    EXPECT_EQ(instant_query_path(server, "up{a=\"b c\"}"), "/api/v1/query?query=up%7Ba%3D%22b%20c%22%7D");
    ASSERT_TRUE(kp_parse_url("https://prom.example/prometheus/", server, error));
    // The arguments are the end, the step and the number of steps: 1000 - 60 * 1.5 = 910 is the
    // start. The server's own path stays in front, and its closing slash is not doubled.
    EXPECT_EQ(range_query_path(server, "up", 1000, 1.5, 60),
              "/prometheus/api/v1/query_range?query=up&start=910.000&end=1000.000&step=1.500");
}

}  // namespace
