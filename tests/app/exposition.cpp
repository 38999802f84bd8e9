// The exposition reader on pages of both formats: what it keeps from sound
// pages, and the line and reason it names for broken or hostile ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/exposition.h"

namespace {

// Pages written as string literals are parsed in the text or OpenMetrics format, and the tests
// check the samples kept, the error text or both. Two helpers cover the common cases: this one
// requires an empty error and returns the samples, the other returns only the error. An error
// starts with the number of the line it concerns, counted from 1. Later tests call the parser
// directly to pass a name filter, to reuse one output vector across calls, or to feed it generated
// numbers and damaged pages.
std::vector<ExpoSample> read_ok(const std::string& page, ExpoFormat format = ExpoFormat::kText) {
    std::vector<ExpoSample> out;
    ExpoResult r = parse_exposition(page, format, out);
    EXPECT_EQ(r.error, "") << page;
    return out;
}

// An empty string means the page was accepted; the samples are dropped, so tests that also care
// about those call the parser themselves.
std::string read_error(const std::string& page, ExpoFormat format = ExpoFormat::kText) {
    std::vector<ExpoSample> out;
    return parse_exposition(page, format, out).error;
}

TEST(Exposition, ReadsSamplesLabelsAndValuesOfTheTextFormat) {
    // The odd lines are all legal: blanks around names and braces, a comma after the last label, a
    // timestamp after the value, an empty line, a free comment and a CRLF ending. Five samples
    // must come out of them.
    std::vector<ExpoSample> s = read_ok(
        "# HELP node_cpu_seconds_total Seconds the CPUs spent in each mode.\n"
        "# TYPE node_cpu_seconds_total counter\n"
        "node_cpu_seconds_total{cpu=\"0\",mode=\"idle\"} 40.25\n"
        "  node_cpu_seconds_total { cpu = \"1\" , mode=\"user\", } 1.8446744073709552e+19 1700000000000\n"
        "\n"
        "# any other comment\n"
        "up 1\n"
        "a:b_c{x=\"q\\\"uote\\\\back\\nline\"} -Inf\n"
        "nan_metric NaN\r\n");
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].name, "node_cpu_seconds_total");
    // label() gives a pointer that is null when the label is absent, so it is checked before being
    // dereferenced.
    ASSERT_TRUE(s[0].label("cpu") && s[0].label("mode"));
    EXPECT_EQ(*s[0].label("cpu"), "0");
    EXPECT_EQ(*s[0].label("mode"), "idle");
    EXPECT_EQ(s[0].value, 40.25);
    EXPECT_EQ(*s[1].label("cpu"), "1");
    // This double is 2^64, and the timestamp behind it must not leak into the value.
    EXPECT_EQ(s[1].value, 1.8446744073709552e+19);
    EXPECT_EQ(s[2].name, "up");
    EXPECT_TRUE(s[2].labels.empty());
    EXPECT_EQ(*s[3].label("x"), "q\"uote\\back\nline");
    EXPECT_EQ(s[3].value, -INFINITY);
    // NaN compares unequal even to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(s[4].value));
    EXPECT_EQ(s[4].label("x"), nullptr);
}

TEST(Exposition, ReadsOpenMetricsAndNeedsItsEof) {
    const std::string page =
        "# TYPE node_cpu_seconds counter\n"
        "# UNIT node_cpu_seconds seconds\n"
        "# HELP node_cpu_seconds Seconds.\n"
        "node_cpu_seconds_total{cpu=\"0\",mode=\"user\"} 6.5 1700000000.25 # {trace_id=\"a\"} 1 1\n"
        "node_cpu_seconds_created{cpu=\"0\",mode=\"user\"} 1700000000\n"
        "# EOF\n";
    std::vector<ExpoSample> s = read_ok(page, ExpoFormat::kOpenMetrics);
    // The _created line counts as a sample like the other. The exemplar after the # on the first
    // sample line is accepted but adds none.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].value, 6.5);
    // The last 6 characters are "# EOF" and its newline. Without them five lines remain, and the
    // error names the last one.
    EXPECT_EQ(read_error(page.substr(0, page.size() - 6), ExpoFormat::kOpenMetrics),
              "line 5: the page ends without # EOF (cut short?)");
    EXPECT_EQ(read_error(page + "up 1\n", ExpoFormat::kOpenMetrics), "line 7: text after # EOF");
    EXPECT_EQ(expo_format_of("application/openmetrics-text; version=1.0.0; charset=utf-8"), ExpoFormat::kOpenMetrics);
    EXPECT_EQ(expo_format_of("text/plain; version=0.0.4; charset=utf-8"), ExpoFormat::kText);
    EXPECT_EQ(expo_format_of(""), ExpoFormat::kText);
}

// Each broken line is named with its number and what is wrong with it; the
// samples before it are kept, none of the broken line.
TEST(Exposition, NamesTheBrokenLineAndWhy) {
    // The line is a std::string because the last case holds a NUL byte: its explicit length of 11
    // keeps the blank and the 1 behind it, which a plain C string would lose.
    struct Case {
        std::string line;
        const char* error;
    } cases[] = {
        {"<html><body>Not Found</body></html>", "line 2: a line that is neither a sample nor a comment"},
        {"node_cpu{cpu=\"0\"}", "line 2: a sample without a value"},
        {"node_cpu{cpu=\"0\"} 12abc", "line 2: a sample whose value is not a number"},
        {"node_cpu{cpu=\"0\"} 0x10", "line 2: a sample whose value is not a number"},
        {"node_cpu 1e400", "line 2: a sample whose value is not a number"},
        {"node_cpu 1 2 3", "line 2: a sample with text after its timestamp"},
        {"node_cpu 1 soon", "line 2: a sample with a bad timestamp"},
        {"node_cpu{cpu=0} 1", "line 2: a label value must be in double quotes"},
        {"node_cpu{cpu=\"0} 1", "line 2: a label value has no closing quote"},
        {"node_cpu{cpu=\"\\t\"} 1", "line 2: a label value has an unknown escape"},
        {"node_cpu{cpu=\"0\" mode=\"user\"} 1", "line 2: labels must be parted by commas"},
        {"node_cpu{=\"0\"} 1", "line 2: a label without a name"},
        {"node_cpu{cpu} 1", "line 2: a label without ="},
        {"node_cpu{cpu=\"0\"", "line 2: a label list without a closing brace"},
        {"node_cpu{cpu=\"0\",", "line 2: a label without a name"},
        {"# TYPE node_cpu countr", "line 2: an unknown metric type"},
        {"# TYPE node_cpu", "line 2: a TYPE line without a type"},
        {"# TYPE node_cpu counter extra", "line 2: a TYPE line with more than a type"},
        {"# HELP", "line 2: a HELP, TYPE or UNIT line without a metric name"},
        {std::string("node_cpu\0 1", 11), "line 2: a sample without a value"},
    };
    for (const Case& c : cases) {
        std::vector<ExpoSample> out;
        ExpoResult r = parse_exposition(std::string("up 1\n") + c.line + "\nlater 2\n", ExpoFormat::kText, out);
        EXPECT_EQ(r.error, c.error) << c.line;
        EXPECT_EQ(out.size(), 1u) << c.line;
    }
}

TEST(Exposition, OpenMetricsIsStricterAboutBlanksAndComments) {
    EXPECT_EQ(read_error("up 1\n\n# EOF\n", ExpoFormat::kOpenMetrics), "line 2: an empty line");
    EXPECT_EQ(read_error("# just a remark\n# EOF\n", ExpoFormat::kOpenMetrics),
              "line 1: a comment that is not HELP, TYPE, UNIT or EOF");
    // The type untyped belongs to the text format, and stateset only to OpenMetrics, so the known
    // types depend on the format.
    EXPECT_EQ(read_error("# TYPE x untyped\n# EOF\n", ExpoFormat::kOpenMetrics), "line 1: an unknown metric type");
    EXPECT_EQ(read_error("# TYPE x stateset\n# EOF\n", ExpoFormat::kOpenMetrics), "");
}

bool only_cpu(std::string_view name) { return name == "node_cpu_seconds_total"; }

// Samples not wanted are neither kept nor read past their name; the wanted
// ones and every comment are still checked.
TEST(Exposition, KeepsOnlyWantedSamplesAndChecksThemAndTheComments) {
    std::vector<ExpoSample> out;
    ExpoResult r = parse_exposition("go_gc 1\nnode_cpu_seconds_total{cpu=\"3\"} 2\nprocess_x{a=\"b\"} 3\n",
                                    ExpoFormat::kText, out, only_cpu);
    EXPECT_EQ(r.error, "");
    // The count covers the lines of dropped samples too.
    EXPECT_EQ(r.lines, 3u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(*out[0].label("cpu"), "3");
    // The unclosed quote in go_gc goes unnoticed because that sample is unwanted. The vector still
    // holds a sample from the first call, so a size of 1 afterwards shows that each parse replaces
    // its contents instead of appending.
    r = parse_exposition("node_cpu_seconds_total 2\ngo_gc{a=\"b} 1\n", ExpoFormat::kText, out, only_cpu);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(out.size(), 1u);
    // What is still checked under a filter: the labels of wanted samples, whether a line starts
    // like a sample at all, and comments even about unwanted metrics. In the last case the bad
    // value x passes and the bad type on the next line is what gets reported.
    const std::pair<const char*, const char*> broken[] = {
        {"go_gc 1\nnode_cpu_seconds_total{cpu=\"b} 1\n", "line 2: a label value has no closing quote"},
        {"go_gc 1\n<html>\n", "line 2: a line that is neither a sample nor a comment"},
        {"go_gc x\n# TYPE go_gc kounter\n", "line 2: an unknown metric type"},
    };
    for (const auto& [page, error] : broken)
        EXPECT_EQ(parse_exposition(page, ExpoFormat::kText, out, only_cpu).error, error) << page;
    EXPECT_EQ(parse_exposition("go_gc 1\n# EOF\ngo_gc 2\n", ExpoFormat::kOpenMetrics, out, only_cpu).error,
              "line 3: text after # EOF");
}

// Values read the quick way for plain decimals are the very doubles the
// full conversion gives, digits at the limit of the quick way included.
TEST(Exposition, PlainDecimalsReadAsExactlyAsAnyOther) {
    // The fixed seed gives the same numbers on every run.
    std::mt19937_64 rng(7);
    std::vector<ExpoSample> out;
    for (int k = 0; k < 20000; ++k) {
        std::string digits = std::to_string(rng() % 1000000000000000ull);  // up to 15 digits
        // Three out of four numbers get a point at a random place, both ends included, so forms
        // such as ".5" and "5." occur as well as plain integers.
        if (k % 4) digits.insert(rng() % (digits.size() + 1), ".");
        if (k % 7 == 0) digits += "0";  // sixteen digits at times: the full conversion's
        // Stopping on an error matters because out[0] is read next and would not exist.
        ASSERT_EQ(parse_exposition("x " + digits + "\n", ExpoFormat::kText, out).error, "") << digits;
        // Exact equality is intended: a result off by the last bit must fail, so a tolerance would
        // defeat the test.
        EXPECT_EQ(out[0].value, std::strtod(digits.c_str(), nullptr)) << digits;
    }
}

// Random bytes and random damage to a sound page end in a result, never a
// crash; the seed of a failing case is printed.
TEST(Exposition, SurvivesSeededRandomDamage) {
    // The page is sound in both formats: OpenMetrics needs the last line as its end mark, and the
    // text format takes it as an ordinary comment.
    const std::string sound =
        "# TYPE node_cpu_seconds_total counter\n"
        "node_cpu_seconds_total{cpu=\"0\",mode=\"idle\"} 40\n"
        "node_cpu_seconds_total{cpu=\"0\",mode=\"user\"} 6.5\n"
        "# EOF\n";
    const char alphabet[] = "{}=\",\\ \n#\t0123456789.eE+-abcNInf\r";
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        // Each seed starts its own generator, so one failing page can be rebuilt from its printed
        // seed without running those before it.
        std::mt19937 rng(seed);
        std::string page = sound;
        // The limit is drawn anew at each check, which gives between one and six edits, with small
        // numbers more likely.
        for (int k = 0; k < 1 + int(rng() % 6); ++k) {
            // The position may be one past the end, where only insertion is possible; the extra 1
            // also avoids a division by zero if edits empty the page.
            size_t at = rng() % (page.size() + 1);
            // Seeds divisible by 3 use arbitrary bytes. The others draw from characters that
            // matter to the grammar, which get deeper into the parser; the - 1 leaves out the
            // string's closing NUL.
            char c = seed % 3 ? alphabet[rng() % (sizeof alphabet - 1)] : char(rng());
            // Within the page about half the edits overwrite, a quarter erase up to 8 characters
            // and a quarter insert.
            if (rng() % 2 && at < page.size()) page[at] = c;
            else if (rng() % 2 && at < page.size()) page.erase(at, 1 + rng() % 8);
            else page.insert(at, 1, c);
        }
        for (ExpoFormat f : {ExpoFormat::kText, ExpoFormat::kOpenMetrics}) {
            std::vector<ExpoSample> out;
            ExpoResult r = parse_exposition(page, f, out);
            if (!r.error.empty()) {
                // Searching backwards from position 0 can match only at the start, so this tests
                // for a prefix.
                EXPECT_EQ(r.error.rfind("line ", 0), 0u) << "seed " << seed;
            }
            // The sound page has two samples, so the bound leaves room for one more created by the
            // damage.
            EXPECT_LE(out.size(), 3u) << "seed " << seed;
        }
    }
}

}  // namespace
