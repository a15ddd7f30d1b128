/*
 * Checks a character's sequence times and slow-motion curves, and loads such values from a JSON
 * file. The two fault functions each return a sentence, empty when the value passes; Faults runs
 * them over the Basketter fields and keeps the non-empty ones with their field names. Read fills a
 * Basketter through that class's own VisitFields and does not run the checks, so a caller that
 * wants them calls Faults afterwards.
 */
#include "game/characters/SequenceTuning.h"

#include <cmath>
#include <cstdio>

#include "engine/data/FieldReader.h"
#include "engine/data/JsonReader.h"
#include "game/characters/Basketter.h"

namespace {

// %g writes at most six significant digits, so 0.25 stays 0.25 and 1.2345678 becomes 1.23457; NaN
// and infinity come out as words. 32 characters hold the longest result.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

std::string SequenceTuning::TimeFault(float seconds, std::string_view use) {
    // Infinity would pass the comparison with 0, hence the separate finiteness test.
    if (std::isfinite(seconds) && seconds > 0.0f) return {};
    return std::string(use) + " is " + Number(seconds) +
           ": the sequence divides by it, so it must be positive and finite";
}

std::string SequenceTuning::TimeScaleCurveFault(const engine::AnimationCurve& curve, std::string_view use) {
    const std::string why = ": it must stay above 0 from 0 to 1, or game time stops for good";
    // An empty curve would pass the key loop below without a complaint, so it is refused before
    // it.
    if (curve.Length() == 0) return std::string(use) + " has no key" + why;
    for (const engine::Keyframe& key : curve.Keys()) {
        // An infinite tangent is a step, which Evaluate holds; a NaN one has no meaning.
        if (!std::isfinite(key.time) || !std::isfinite(key.value) || std::isnan(key.inTangent) ||
            std::isnan(key.outTangent))
            return std::string(use) + " has a key at " + Number(key.time) + " that is not a finite number" + why;
    }
    float at = 0.0f;
    const float lowest = curve.Minimum(0.0f, 1.0f, &at);
    if (lowest > 0.0f) return {};
    // NaN fails the comparison with 0 above, so it reaches this line and gets its own wording
    // instead of being reported as a value the curve falls to.
    if (std::isnan(lowest)) return std::string(use) + " is not a number at " + Number(at) + why;
    return std::string(use) + " falls to " + Number(lowest) + " at " + Number(at) + why;
}

std::vector<SequenceTuning::Fault> SequenceTuning::Faults(const Basketter& c) {
    std::vector<Fault> faults;
    const auto time = [&](const char* field, float seconds, std::string_view use) {
        // The string lives only inside the if, so it can be moved into the list; a field that
        // passes adds nothing.
        if (std::string what = TimeFault(seconds, use); !what.empty()) faults.push_back({field, std::move(what)});
    };
    const auto curve = [&](const char* field, const engine::AnimationCurve& k, std::string_view use) {
        if (std::string what = TimeScaleCurveFault(k, use); !what.empty()) faults.push_back({field, std::move(what)});
    };
    time("dunkTransitionTime", c.dunkTransitionTime, "the ground dunk's jump time");
    time("dunkWaitInputTransitionTime", c.dunkWaitInputTransitionTime, "the divisor of the gauge wait's slow motion");
    time("trampoTransitionTime", c.trampoTransitionTime, "the trampoline dunk's jump time");
    time("shootTransitionTime", c.shootTransitionTime, "the shot ball's flight time");
    time("diveTransitionTime", c.diveTransitionTime, "the dive's blend time");
    curve("slowMotionCurve", c.slowMotionCurve, "the ground dunk's time scale");
    curve("slowMotionTrampoCurve", c.slowMotionTrampoCurve, "the trampoline dunk's time scale");
    curve("slowMotionShotCurve", c.slowMotionShotCurve, "the shot's time scale");
    return faults;
}

void SequenceTuning::Read(const engine::Assets& assets, std::string_view path, Basketter& into) {
    const engine::Json data = engine::JsonReader::Read(assets, path);
    engine::ReadContext context;
    context.file = assets.Resolve(path).string();
    engine::FieldReader::Read(context, engine::FieldReader::Pass::Values, data, "",
                              [&](engine::FieldVisitor& f) { Basketter::VisitFields(into, f); });
}
