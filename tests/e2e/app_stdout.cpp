// A frame reaches standard output as one write, whatever standard output
// is: a terminal would take it line by line, and a Windows console (under
// Wine any character device) byte by byte, each write a call of its own.
// strace shows the writes of the program and of all its processes.
#include "app_harness.h"

#include <filesystem>

#include "common_e2e.h"
#include "private_display.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// What strace shows of each write's bytes, escaped as it prints them.
std::vector<std::string> written(const std::string& trace) {
    std::vector<std::string> out;
    for (const std::string& line : testsupport::file_lines(trace)) {
        size_t at = line.find("write(");
        size_t open = at == std::string::npos ? at : line.find(", \"", at);
        if (open != std::string::npos) out.push_back(line.substr(open + 3));
    }
    return out;
}

}  // namespace

TEST(AppStdout, AFrameIsOneWriteToADeviceAPipeATerminalOrAFile) {
    const struct {
        const char* name;
        const char* before;  // around the command
        const char* after;
        bool windows;  // under Wine a terminal is a console of the program's own, which it lets go
    } targets[] = {
        {"a character device", "", " > /dev/null", true},
        {"a pipe", "", " | cat > /dev/null", true},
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
            for (const std::string& w : written(trace)) {
                bool bar = w.rfind("[", 0) == 0;
                bool shares = w.find("  user ") != std::string::npos || w.find("  idle ") != std::string::npos;
                if (!bar && !shares) continue;
                EXPECT_TRUE(bar && w.find("  user ") != std::string::npos && w.find("  idle ") != std::string::npos)
                    << b.name << ", " << t.name << ": a frame in pieces: " << w.substr(0, 80);
                frames += bar;
            }
            EXPECT_GE(frames, 1) << b.name << ", " << t.name << ": no frame in " << trace;
        }
    }
}
