// `--demo gauge`: the booted game played to the dunk gauge by injected touches alone, in the
// dunk-only variant it picks: a run into the hoop with the finger held, the dunk's gauge, and a new
// press that stops it in the Perfect band and grades the dunk so.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

TEST(GaugeDemo, ARunIntoTheHoopShowsTheGaugeAndANewPressGradesTheDunkPerfect) {
    const fs::path dir = fs::temp_directory_path() / ("dunkdash-gauge-demo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = std::string(DD_BINARY) + " --demo gauge --headless --frames 400 --level 1 --seed 1" +
                                " --data-dir '" + (dir / "data").string() + "' >'" + (dir / "out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = testfiles::ReadFile(dir / "out");
    fs::remove_all(dir);
    ASSERT_EQ(WEXITSTATUS(status), 0) << out;
    // The dunk from the hoop's trigger is a short one: the easy gauge.
    const std::size_t press = out.find("gauge demo: gauge \"easy\", pressed at 0.9");
    ASSERT_NE(press, std::string::npos) << out;
    EXPECT_NE(out.find("gauge demo: the dunk is graded perfect", press), std::string::npos) << out;
    EXPECT_EQ(out.find("[warning] gauge demo"), std::string::npos) << out;
}

}  // namespace
