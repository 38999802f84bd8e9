// A frame reaches standard output as one write of all its lines, whatever
// standard output is: a terminal would take it line by line, and a Windows
// console (under Wine any character device) byte by byte, each write a call
// of its own. A pipe in packet mode keeps each write apart, exactly as made;
// for a device, a terminal and a file, strace shows the writes of the
// program and of all its processes.
#include "app_harness.h"

#include <filesystem>

#include "common_e2e.h"
#include "example_output.h"
#include "private_display.h"

using namespace apptest;
namespace fs = std::filesystem;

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

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// What strace shows of each write's bytes, escaped as it prints them.
std::vector<std::string> traced_writes(const std::string& trace) {
    std::vector<std::string> out;
    for (const std::string& line : testsupport::file_lines(trace)) {
        size_t at = line.find("write(");
        size_t open = at == std::string::npos ? at : line.find(", \"", at);
        if (open != std::string::npos) out.push_back(line.substr(open + 3));
    }
    return out;
}

}  // namespace

TEST(AppStdout, EachFrameAndExampleLineIsOneWriteToAPipe) {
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

TEST(AppStdout, AFrameIsOneWriteToADeviceATerminalOrAFile) {
    const struct {
        const char* name;
        const char* before;  // around the command
        const char* after;
        bool windows;  // under Wine a terminal is a console of the program's own, which it lets go
    } targets[] = {
        {"a character device", "", " > /dev/null", true},
        {"a terminal", "script -qec \"", "\" /dev/null > /dev/null", false},
        {"a file", "", " > stdout_frames.txt", true},
    };
    std::string display = "DISPLAY=" + testsupport::private_display() + " ";
    FOR_EACH_BUILD(b) {
        for (const auto& t : targets) {
            if (b.windows && !t.windows) continue;
            std::string trace = "stdout_writes_" + b.name + ".txt";
            fs::remove(trace);
            std::string command = "strace -f -qq -s 4096 -e trace=write -e signal=none -o " + trace;
            for (const std::string& p : b.prefix) command += " " + quoted(p);
            command += " --quiet --screenshot stdout_shot.png";
            int status = 0;
            shell_output(display + t.before + command + t.after + " 2>/dev/null", status);
            EXPECT_EQ(status, 0) << b.name << ", " << t.name;
            int frames = 0;
            for (const std::string& w : traced_writes(trace)) {
                bool bar = w.rfind("[", 0) == 0;
                bool shares = w.find("  user ") != std::string::npos || w.find("  idle ") != std::string::npos;
                if (!bar && !shares) continue;
                EXPECT_TRUE(bar && w.find("  user ") != std::string::npos && w.find("  idle ") != std::string::npos)
                    << b.name << ", " << t.name << ": a frame in pieces: " << w.substr(0, 80);
                if (b.windows) {
                    EXPECT_EQ(count_of(w, "\\n"), count_of(w, "\\r\\n")) << t.name << ": " << w.substr(0, 80);
                }
                frames += bar;
            }
            EXPECT_GE(frames, 1) << b.name << ", " << t.name << ": no frame in " << trace;
        }
    }
}
