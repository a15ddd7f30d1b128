// dunkdash: parses the command line and runs the game windowed or headless, or checks its data.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CheckData.h"
#include "app/Demos.h"
#include "app/GameSetup.h"
#include "app/HeadlessDriver.h"
#include "app/Options.h"
#include "app/ReplaySession.h"
#include "app/WindowDriver.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseOptions(args);
    if (parsed.error) {
        std::fprintf(stderr, "dunkdash: %s\n\n%s", parsed.error->c_str(), app::Usage().c_str());
        return 2;
    }
    app::Options options = parsed.options;
    if (options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    if (options.checkData) return app::RunCheckData(options);
    if (!options.replay.empty()) return app::RunReplay(options);
    if (!options.demo.empty() && !app::IsGameDemo(options.demo)) return app::RunDemo(options);
    // The gauge is only played in the dunk-only variants.
    if (options.demo == "gauge" && options.variant.empty()) options.variant = "fulldunk";
    // One seed for the whole run (the world, the bot), drawn here when none was given.
    options.seed = app::ChooseSeed(options);
    options.seedGiven = true;
    if (!options.record.empty()) {
        std::string command;
        for (const std::string& a : args) command += (command.empty() ? "" : " ") + a;
        app::ReplayRecorder recorder(options.record, options.seed, command);
        return options.headless ? app::RunHeadless(options, &recorder) : app::RunWindowed(options, &recorder);
    }
    if (options.headless) return app::RunHeadless(options);
    return app::RunWindowed(options);
}
