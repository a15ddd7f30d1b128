// `--demo gauge`: the booted game played to the dunk gauge by injected touches alone, the gauge
// chosen for the player's distance and stopped by a press, as a screenshot of it is taken.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

TEST(GaugeDemo, InjectedTouchesStartTheLevelAndAPressStopsTheGaugeInThePerfectBand) {
    const fs::path dir = fs::temp_directory_path() / ("dunkdash-gauge-demo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = std::string(DD_BINARY) + " --demo gauge --headless --frames 100 --level 1 --seed 1" +
                                " --data-dir '" + (dir / "data").string() + "' >'" + (dir / "out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = testfiles::ReadFile(dir / "out");
    fs::remove_all(dir);
    ASSERT_EQ(WEXITSTATUS(status), 0) << out;
    // Level 1 starts far from its hoop: the hard gauge, at the far end's fast sweep.
    EXPECT_NE(out.find("gauge demo: gauge \"hard\" at "), std::string::npos) << out;
    EXPECT_NE(out.find("a sweep of 0.7"), std::string::npos) << out;
    const std::size_t stop = out.find("gauge demo: stopped at 0.9");
    ASSERT_NE(stop, std::string::npos) << out;
    EXPECT_NE(out.find(": perfect", stop), std::string::npos) << out;
}

}  // namespace
