#pragma once
// Running the game binary from a test: the environment every run gets, the one for runs that
// draw under Xvfb, and the exit code of what std::system returned.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace test_support {

// The exit code of a std::system status; -1 when the process did not exit by itself.
inline int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// No sound device, and the sanitizers' list of the system libraries that keep memory until exit.
inline std::string GameEnvironment() {
    return "ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions='" + std::string(DD_SOURCE_DIR) +
           "/tests/lsan.supp' ";
}

// The runs that draw: LeakSanitizer's exit check stops every thread of the process, and with
// Mesa's software renderer threads ending at the same moment its tracer can crash under load
// (a fault of the checker, not of the game: "Tracer caught signal 11"). The game's own memory
// is checked by the headless runs, which share all its code but the GL driver's.
inline std::string DrawingEnvironment() { return GameEnvironment() + "ASAN_OPTIONS=detect_leaks=0 "; }

inline bool HasXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// xvfb-run -a takes the first display number without a lock from 99 up, and two runs started
// at once (tests in parallel, or two suites on one machine) can both take it: one then fails
// to start its server. Each test process starts its search at a number of its own.
inline std::string XvfbRun() {
    return "xvfb-run -a -n " + std::to_string(100 + ::getpid() % 800) + " -s '-screen 0 1280x1024x24' ";
}

}  // namespace test_support
