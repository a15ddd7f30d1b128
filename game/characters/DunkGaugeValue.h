#pragma once
// One dunk timing gauge as the data gives it (data/gauges/<name>.json): the dial art and the
// zones that grade where the needle stopped, and the colour each zone is drawn in on the dial.
//
// The gauge value runs from 0 at either end of the needle's swing to 1 at its centre. The zones
// are nested thresholds from the ends inward: full fail nearest the ends, then fail, then good,
// and Perfect is whatever the three leave around the centre. A zone holds the values strictly
// below its `maxValue` that no worse zone has taken, so a value equal to `maxValue` already
// belongs to the next better zone.
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/data/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "game/characters/Basketter.h"

namespace engine {
class AssetLibrary;
class ComponentRegistry;
}  // namespace engine

struct DunkZones {
    bool enabled = false;
    float maxValue = 0.0f;
    glm::vec4 colour{1.0f};  // the zone's band on the dial
};

void VisitFields(engine::FieldVisitor& f, DunkZones& z);

class DunkGaugeValue {
public:
    // The asset name: the file's name without ".json". It is sent in the dunk's design event
    // "dunk:{0}:{1}", so it is letters, digits and '_' only (the loader refuses others).
    std::string name;
    std::shared_ptr<engine::Texture> image;  // the dial behind the zone bands; null: none drawn
    // Carried for the dial's band; grading never reads its threshold.
    DunkZones perfectZone{true, 1.0f, glm::vec4(1.0f)};
    DunkZones okZone;
    DunkZones failZone;
    DunkZones fullFailZone;

    static void VisitFields(DunkGaugeValue& g, engine::FieldVisitor& f);

    // The grade of gauge value `v`. `ranOut`: the dunk's wait for the tap ended without one,
    // which the enabled fail zones take whatever the needle reads.
    Basketter::eEndState Grade(float v, bool ranOut) const;

    // The outcome word of the design event: "perfect", "good", "fail", "fullfail".
    static std::string_view OutcomeWord(Basketter::eEndState state);

    // Letters, digits and '_', at least one.
    static bool IsPlainName(std::string_view name);

    // Reads data/<path> through the field reader and checks it: a plain name, and the enabled
    // zones in order (full fail below fail below good). Throws AssetError "<file>: <place>: <what>".
    static std::shared_ptr<DunkGaugeValue> Load(engine::AssetLibrary& library, std::string_view path);
    static void Register(engine::ComponentRegistry& registry);
};
