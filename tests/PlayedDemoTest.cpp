// The demos that play the booted game to a moment by injected touches alone: a run into the hoop
// with the finger held, and the dunk played out (with the gauge, a new press in its Perfect band);
// a walk onto a shot circle and the shot played out; two runs into a defender, the second opening
// the revive offer.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

std::string RunDemo(const std::string& arguments, int& exitCode) {
    const fs::path dir = fs::temp_directory_path() / ("dunkdash-played-demo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = std::string(DD_BINARY) + " --headless --seed 1 " + arguments + " --data-dir '" +
                                (dir / "data").string() + "' >'" + (dir / "out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    exitCode = WEXITSTATUS(status);
    const std::string out = testfiles::ReadFile(dir / "out");
    fs::remove_all(dir);
    return out;
}

TEST(PlayedDemo, EachDemoPlaysItsMomentToTheWonLevel) {
    const struct {
        std::string arguments;
        std::vector<std::string> lines;  // in the order they must come
    } cases[] = {
        // The normal variant dunks without the gauge.
        {"--demo dunk --variant normal --frames 500 --level 1",
         {"Dunking from collider", "played demo: the level is won, the player hangs from the rim"}},
        // The dunk from the hoop's trigger is a short one: the easy gauge.
        {"--demo gauge --frames 500 --level 1",
         {"played demo: gauge \"easy\", pressed at 0.9", "played demo: the dunk is graded perfect",
          "played demo: the level is won, the player hangs from the rim"}},
        // Level 3's shot spot is on the left.
        {"--demo shot --variant normal --frames 1500 --level 3",
         {"played demo: the shot circle is at (-5, 14)", "played demo: the player shoots from the circle",
          "played demo: the level is won by the shot"}},
        // Level 4's defender stands on the straight line: lost once, then the streak's offer.
        {"--demo revive --variant normal --frames 600 --level 4",
         {"played demo: the player is knocked down, the level is lost",
          "played demo: knocked down again, the revive offer is open"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        int exitCode = -1;
        const std::string out = RunDemo(c.arguments, exitCode);
        ASSERT_EQ(exitCode, 0) << out;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            at = out.find(line, at);
            ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << out;
        }
        EXPECT_EQ(out.find("[warning] played demo"), std::string::npos) << out;
    }
}

}  // namespace
