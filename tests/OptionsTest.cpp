// The command line: every option the usage text lists is one the parser takes, values are read
// whole (a number with anything after it is refused), and an option that does not exist is an error.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

TEST(Options, EveryOptionInTheUsageIsAccepted) {
    const std::string usage = app::Usage();
    const std::regex option("  (--[a-z-]+)( [A-Z]+)?");
    int listed = 0;
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it) {
        ++listed;
        std::vector<std::string> args{(*it)[1].str()};
        if ((*it)[2].matched) args.push_back((*it)[1] == "--window" ? "540x960" : (*it)[1] == "--ads" ? "none" : "1");
        const app::ParseResult r = app::ParseOptions(args);
        EXPECT_FALSE(r.error.has_value()) << args[0] << ": " << r.error.value_or("");
    }
    EXPECT_GT(listed, 10);
    // An option the game does not have is refused.
    EXPECT_TRUE(app::ParseOptions({"--god-mode"}).error.has_value());
}

TEST(Options, NumbersAreReadWholeOrRefused) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const Case cases[] = {
        {{"--frames", "120"}, true},
        {{"--frames", "-1"}, false},
        {{"--frames", "12x"}, false},
        {{"--frames", "1e3"}, false},
        {{"--frames"}, false},
        {{"--seed", "4294967295"}, true},
        {{"--seed", "-1"}, false},
        {{"--frame-time", "0.02"}, true},
        {{"--frame-time", "0,02"}, false},
        {{"--frame-time", "0"}, false},
        {{"--frame-time", "nan"}, false},
        {{"--frame-time", "inf"}, false},
        {{"--window", "720x1280"}, true},
        {{"--window", "720x"}, false},
        {{"--window", "0x5"}, false},
        {{"--level", "12"}, true},
        {{"--level", "0"}, false},  // levels count from 1
        {{"--level", "3a"}, false},
        {{"--levels", "20"}, true},
        {{"--levels", "0"}, false},
        {{"--bot-skill", "0.3"}, true},
        {{"--bot-skill", "1.5"}, false},
        {{"--bot-skill", "-0.1"}, false},
    };
    for (const Case& c : cases) {
        const app::ParseResult r = app::ParseOptions(c.args);
        EXPECT_EQ(!r.error.has_value(), c.ok) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    }
    const app::ParseResult r = app::ParseOptions({"--frame-time", "0.02", "--window", "720x1280", "--seed", "7"});
    ASSERT_FALSE(r.error.has_value());
    EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
    EXPECT_EQ(r.options.windowWidth, 720);
    EXPECT_EQ(r.options.windowHeight, 1280);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_TRUE(r.options.seedGiven);
}

}  // namespace
