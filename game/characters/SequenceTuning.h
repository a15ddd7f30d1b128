#pragma once
// The tuning the end-of-run sequences need to end: what `dunkdash --check-data` refuses in a
// character's sequence times and slow-motion curves, wherever the data gives them (the
// characters' shared tuning file, the character templates, a level's own values for one of its
// characters), and in the camera rig's flight curve, which writes the time scale too.
//
// A sequence time is a length the sequence divides by (the dunk's jump, the ball's flight, the
// blend into the dive) or, for `dunkWaitInputTransitionTime`, the divisor of the slow motion while
// the gauge waits: it must be a positive, finite number of seconds. A time-scale curve must stay
// above 0 at every time of 0..1 as it is evaluated, between its keys too (a tangent can dip a
// curve of positive keys below 0): at a scale of 0 game time stops, and with it the sequence
// that would have lifted it again. The game keeps its own floors for a damaged file at run time
// (Basketter::kSlowestTimeScale, the dunk's guard on its length); this check is for the person
// editing the data, who should hear of the fault instead of meeting the floor.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/platform/Assets.h"

class Basketter;

class SequenceTuning {
public:
    // The characters' shared tuning, under the data folder: the values the character templates
    // give and the clips' events were timed against.
    static constexpr std::string_view File = "characters/character_tuning.json";

    struct Fault {
        std::string field;  // the Basketter field, as the data names it
        std::string what;   // what is wrong with it and why it matters, in words that name what it is
    };

    // What is wrong with the sequence time `seconds`, `use` saying what it is ("the ground dunk's
    // jump time"); empty when it is fine.
    static std::string TimeFault(float seconds, std::string_view use);
    // What is wrong with the time-scale curve `curve` over 0..1, `use` saying what it is ("the
    // ground dunk's time scale"); empty when it is fine. The lowest value is found exactly
    // (AnimationCurve::Minimum), so a dip between keys is caught however narrow.
    static std::string TimeScaleCurveFault(const engine::AnimationCurve& curve, std::string_view use);

    // The faults of one character's sequence times and slow-motion curves, in field order.
    static std::vector<Fault> Faults(const Basketter& character);

    // Reads the tuning file `path` (under `assets`) onto `into` through the fields a character
    // object of the scene data has, so the file takes exactly the names and values a character
    // does (a misspelt name is an unknown field). Throws AssetError "<file>: <place>: <what>".
    static void Read(const engine::Assets& assets, std::string_view path, Basketter& into);
};
