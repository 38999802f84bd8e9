// A frame reaches standard output in one write of all its lines, on both
// builds, so that a console, a pipe and a file each take it in one call.
// Standard output is a pipe in packet mode here: each read takes one write.
#include "app_harness.h"
#include "example_output.h"

using namespace apptest;

namespace {

// `text` cut before each frame's bar and each "example:" line: the writes it
// should arrive in.
std::vector<std::string> expected_writes(const std::string& text) {
    std::vector<std::string> parts;
    for (size_t start = 0, end; start < text.size(); start = end) {
        end = text.find('\n', start) + 1;
        bool opens = text[start] == '[' || text.compare(start, 8, "example:") == 0;
        if (opens || parts.empty()) parts.emplace_back();
        parts.back() += text.substr(start, end - start);
    }
    return parts;
}

// The writes from the first one holding `first` on, each with LF line ends;
// every line of every write of a Windows build must end in CR LF.
std::vector<std::string> writes_from(Process& p, const std::string& first, bool windows) {
    std::vector<std::string> from;
    for (const std::string& w : p.writes()) {
        if (from.empty() && w.find(first) == std::string::npos) continue;
        if (windows) {
            EXPECT_EQ(count_of(w, "\n"), count_of(w, "\r\n")) << w;
        }
        from.push_back(lf_lines(w));
    }
    return from;
}

}  // namespace

TEST(StdoutWrites, EachFrameIsOneWriteOfAllItsLines) {
    FOR_EACH_BUILD(b) {
        App app(b, {}, {}, Stdout::writes);
        ASSERT_NE(app.window(), 0u) << b.name;
        ASSERT_TRUE(app.wait_frames(2, 8)) << b.name;
        ASSERT_TRUE(app.click(kExample)) << b.name;
        ASSERT_TRUE(app.wait_count("example: ok", 1, 5)) << b.name;
        std::vector<std::string> live = writes_from(app.proc(), "[", b.windows);
        ASSERT_GE(live.size(), 2u) << b.name;
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(live[i].rfind("[", 0), 0u) << b.name << ": " << live[i];
            int note = count_of(live[i], "\nnote: steal time ");
            EXPECT_EQ(count_of(live[i], "\n"), 10 + note)
                << b.name << ": a live frame, bar, nine shares and any steal note\n" << live[i];
        }
        std::vector<std::string> example = writes_from(app.proc(), "example: starting", b.windows);
        ASSERT_FALSE(example.empty()) << b.name;
        EXPECT_EQ(example, expected_writes(testsupport::kExampleOutput))
            << b.name << ": each line of its own but for a frame, whose lines and steal note go in one write";
    }
}
