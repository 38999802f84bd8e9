// A child process for the process tests: waits the given milliseconds, then
// exits with the given code (codes above 255 survive on Windows only).
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    int code = argc > 1 ? std::atoi(argv[1]) : 0;
    int delay_ms = argc > 2 ? std::atoi(argv[2]) : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    return code;
}
