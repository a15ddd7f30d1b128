/*
 * Turns the command-line words into an Options value and holds the help text that describes them.
 * ParseOptions walks the words once from left to right, sending numbers and sizes through small
 * helpers that report failure as a bool, and stops at the first word it cannot accept. Rules
 * between options are checked after the walk, when the whole set is known. Nothing is printed and
 * no file is opened here: a failure travels back as text in the result's error.
 */
#include "app/Options.h"

#include <sstream>

#include "engine/core/Strings.h"

namespace app {

namespace {

// Leaves `out` as it was when the text does not parse, so an option's default survives a failed
// read. The call inside is qualified with engine:: because the plain name would find this
// overload.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const std::optional<T> value = engine::ParseNumber<T>(text);
    if (value) out = *value;
    return value.has_value();
}

// Splits at the first 'x': "540x960" gives "540" and "960". A missing 'x' or a side of zero or
// less fails. `w` may already be written when the height turns out bad, so the sizes count only on
// true.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0;
}

}  // namespace

// Written by hand, apart from the parser: a new option, default or range has to be changed here as
// well. The 600 frames, for one, repeat the number in RunHeadless.
std::string Usage() {
    return "Usage: dunkdash [options]\n"
           "\n"
           "A one-finger arcade basketball game. Hold the mouse button (or a finger) to run,\n"
           "drag to steer, reach the hoop with the ball to dunk.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --headless           run without a window or sound device\n"
           "  --frames N           stop after N frames (headless default 600)\n"
           "  --seed S             seed of the random generator (repeatable runs)\n"
           "  --frame-time SEC     real seconds per frame in headless mode (default 1/60)\n"
           "  --data-dir DIR       folder of the save file (default $XDG_DATA_HOME/dunkdash)\n"
           "  --assets DIR         folder of the game's data files (default: next to the binary)\n"
           "  --screenshot FILE    render --frames frames (default 60), write FILE as PNG, exit\n"
           "  --window WxH         window size in pixels (default 540x960)\n"
           "  --variant NAME       force an A/B variant without touching the save\n"
           "  --level N            play level N (from 1); nothing is saved during the run\n"
           "  --ads MODE           rewarded videos: watched, closed or none\n"
           "  --lang NAME          language of the texts (English, French, ...)\n"
           "  --demo NAME          run an engine demo headless (ragdoll), or play the game to a moment (dunk, gauge, "
           "shot, revive, settings, shop)\n"
           "  --autoplay           a bot plays, through touches only (see --levels, --bot-skill, --report)\n"
           "  --levels N           with --autoplay: stop after N level ends, won or lost\n"
           "  --bot-skill X        with --autoplay: 0 (clumsy) to 1 (sharp, the default)\n"
           "  --report FILE        with --autoplay: write a CSV row per level played\n"
           "  --bot-shop           with --autoplay: buy in the skin shop whenever its badge shows, go for the keys\n"
           "  --physics-debug      draw the colliders over the scene (F4 toggles them)\n"
           "  --check-data         load every data file (see --assets), print each problem, exit 1 if any\n"
           "  --record FILE        write what the run needs to be played again, and its end state's digest\n"
           "  --replay FILE        play a recorded run back headless, print its end state's digest, exit 1 if it\n"
           "                       differs (takes only --data-dir, which must be empty, --assets and --watch)\n"
           "  --watch              with --replay: play it back in the window\n";
}

// On failure the options read so far stay filled in, so look at `error` before using them. An
// option given twice keeps its last value.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    std::vector<std::string> given;  // the options named, for the ones that rule others out
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, so the loop's own step then passes over it. The next word is
        // taken as it stands, even one that begins with dashes. `a` stays bound to the option's
        // name, which the error texts and `given` rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--physics-debug") {
            o.physicsDebug = true;
        } else if (a == "--check-data") {
            o.checkData = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--bot-shop") {
            o.botShop = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--frames" || a == "--seed" || a == "--frame-time" || a == "--window" || a == "--level" ||
                   a == "--levels" || a == "--bot-skill") {
            if (!value(v)) return r;
            bool ok = false;
            // Zero frames is a valid request; a negative count is refused because RunHeadless
            // reads it as "not given" and picks its own default.
            if (a == "--frames") ok = ParseNumber(v, o.frames) && o.frames >= 0;
            // The flag is kept beside the number so that --seed 0 still counts as a chosen seed:
            // ChooseSeed takes the clock without it.
            if (a == "--seed") ok = o.seedGiven = ParseNumber(v, o.seed);
            // Zero would stop the game's time; one second is the longest frame accepted.
            if (a == "--frame-time") ok = ParseNumber(v, o.frameTime) && o.frameTime > 0.0f && o.frameTime <= 1.0f;
            if (a == "--window") ok = ParseSize(v, o.windowWidth, o.windowHeight);
            if (a == "--level") ok = ParseNumber(v, o.level) && o.level >= 1;
            if (a == "--levels") ok = ParseNumber(v, o.levels) && o.levels >= 1;
            if (a == "--bot-skill") ok = ParseNumber(v, o.botSkill) && o.botSkill >= 0.0f && o.botSkill <= 1.0f;
            if (!ok) {
                r.error = "invalid value for " + a + ": " + v;
                return r;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--variant") {
            // Only stored here: MakeConfig checks the name of the variant, and likewise that of
            // the language, against the game's own lists.
            if (!value(o.variant)) return r;
        } else if (a == "--ads") {
            if (!value(o.ads)) return r;
            if (o.ads != "watched" && o.ads != "closed" && o.ads != "none") {
                r.error = "invalid value for --ads: " + o.ads + " (watched, closed or none)";
                return r;
            }
        } else if (a == "--lang") {
            if (!value(o.lang)) return r;
        } else if (a == "--demo") {
            if (!value(o.demo)) return r;
        } else if (a == "--report") {
            if (!value(o.report)) return r;
        } else if (a == "--record") {
            if (!value(o.record)) return r;
        } else if (a == "--replay") {
            if (!value(o.replay)) return r;
        } else {
            r.error = "unknown option: " + a;
            return r;
        }
        given.push_back(a);
    }
    // A replay's settings, seed and input are all in its file; only where to play it is asked.
    if (!o.replay.empty()) {
        // Names the first offender in command-line order: "--replay run --seed 3" stops at --seed.
        // An option added to the parser is refused beside --replay until it is listed here.
        // --record is refused by this loop too, so the branch below need not consider a replay.
        for (const std::string& a : given) {
            if (a != "--replay" && a != "--data-dir" && a != "--assets" && a != "--watch" && a != "--headless") {
                r.error = "--replay plays what its file holds: it takes no " + a;
                return r;
            }
        }
    } else if (!o.record.empty() && o.checkData) {
        r.error = "--record records a run of the game: not with --check-data";
    }
    return r;
}

}  // namespace app
