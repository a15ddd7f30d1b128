#pragma once
// The command line of the dunkdash binary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    int frames = -1;         // -1: until quit (windowed), 600 frames (headless)
    std::uint32_t seed = 0;  // 0: seed from the clock
    bool seedGiven = false;
    float frameTime = 1.0f / 60.0f;  // headless real frame time
    std::string dataDir;             // persistent data folder; empty: the platform default
    std::string assetsDir;           // shipped data; empty: next to the binary
    std::string screenshot;          // write a PNG after `frames` frames and exit
    int windowWidth = 540;
    int windowHeight = 960;
    std::string variant;        // force an A/B variant for testing
    std::string ads;            // rewarded-video service behaviour: watched, closed or none
    std::string lang;           // override the system language
    std::string demo;           // a headless engine demo by name
    bool physicsDebug = false;  // start with the colliders drawn (F4 toggles them)
    bool checkData = false;     // load every shipped data file, report the problems and exit
    int level = 0;              // play this level number (from 1) and write no save; 0: the save's level
    bool autoplay = false;      // a bot plays through the input layer
    int levels = 0;             // autoplay: stop after this many level ends; 0: never
    float botSkill = 1.0f;      // autoplay: 0 clumsy .. 1 sharp
    std::string report;         // autoplay: the CSV report's path
    bool botShop = false;       // autoplay: buys in the shop whenever the start screen's badge shows
    std::string record;         // write the run's replay file here
    std::string replay;         // play this replay file back and exit
    bool watch = false;         // replay: in the window rather than headless
};

struct ParseResult {
    Options options;
    std::optional<std::string> error;  // set: print it with the usage and exit 2
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace app
