/*
 * Turns a gauge's JSON data into a checked object and grades a stopped needle against it. Loading
 * fills the fields, takes the name from the file, then refuses a bad name or enabled thresholds
 * that fall from a worse zone to a better one. Grading relies on that order, because it tests the
 * zones worst first and takes the first match. The outcome word then turns the grade into text for
 * the design event.
 */
#include "game/characters/DunkGaugeValue.h"

#include <cctype>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldReader.h"
#include "engine/data/JsonReader.h"

void VisitFields(engine::FieldVisitor& f, DunkZones& z) {
    f.Field("enabled", z.enabled);
    f.Field("maxValue", z.maxValue);
    f.Colour("colour", z.colour);
}

void DunkGaugeValue::VisitFields(DunkGaugeValue& g, engine::FieldVisitor& f) {
    f.Field("image", g.image);
    f.Field("perfectZone", g.perfectZone);
    f.Field("okZone", g.okZone);
    f.Field("failZone", g.failZone);
    f.Field("fullFailZone", g.fullFailZone);
}

Basketter::eEndState DunkGaugeValue::Grade(float v, bool ranOut) const {
    using State = Basketter::eEndState;
    // The first match wins, so each zone starts where the worse one ended. With thresholds 0.2,
    // 0.5 and 0.8, all enabled, 0.1 is a full fail, 0.2 a fail, 0.5 good and 0.8 perfect. When the
    // wait ran out and both fail zones are disabled, the value alone decides.
    if (fullFailZone.enabled && (ranOut || v < fullFailZone.maxValue)) return State::FullFail;
    if (failZone.enabled && (ranOut || v < failZone.maxValue)) return State::Fail;
    if (okZone.enabled && v < okZone.maxValue) return State::Normal;
    return State::Perfect;
}

std::string_view DunkGaugeValue::OutcomeWord(Basketter::eEndState state) {
    switch (state) {
        case Basketter::eEndState::Perfect: return "perfect";
        case Basketter::eEndState::Fail: return "fail";
        case Basketter::eEndState::FullFail: return "fullfail";
        // Normal leaves the switch for the shared return, so a value not listed here also reads as
        // "good".
        case Basketter::eEndState::Normal: break;
    }
    return "good";
}

bool DunkGaugeValue::IsPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        // The cast is needed because char may be signed, and passing a negative value other than
        // EOF to isalnum is undefined.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

std::shared_ptr<DunkGaugeValue> DunkGaugeValue::Load(engine::AssetLibrary& library, std::string_view path) {
    const std::string file = library.assets().Resolve(path).string();
    const engine::Json data = engine::JsonReader::Read(library.assets(), path);
    auto gauge = std::make_shared<DunkGaugeValue>();
    engine::ReadContext context;
    context.file = file;
    context.registry = &library.registry();
    context.assets = &library;
    engine::FieldReader::Read(context, engine::FieldReader::Pass::Values, data, "",
                              [&](engine::FieldVisitor& v) { VisitFields(*gauge, v); });

    // Only the last extension is dropped: "street_2.json" gives "street_2", while "street.v2.json"
    // gives "street.v2" and is refused for its dot.
    gauge->name = std::filesystem::path(path).stem().string();
    if (!IsPlainName(gauge->name))
        engine::JsonReader::Fail(file, "",
                                 "the gauge's name \"" + gauge->name +
                                     "\" (its file name) must be letters, digits and '_' only: it is sent in the "
                                     "dunk's design event");

    // Each enabled zone's threshold may not exceed that of an enabled better zone: the bands are
    // nested from the ends inward, and a worse zone above a better one would leave the better one
    // on the dial but never graded.
    const std::pair<const char*, const DunkZones*> order[] = {
        {"fullFailZone", &gauge->fullFailZone}, {"failZone", &gauge->failZone}, {"okZone", &gauge->okZone}};
    // Points to the last enabled zone seen, so a disabled zone is skipped and its neighbours are
    // compared directly. With full fail at 0.4, fail disabled and good at 0.3, loading fails.
    // Equal thresholds pass, but the better of the two then grades no value.
    const std::pair<const char*, const DunkZones*>* worse = nullptr;
    for (const auto& zone : order) {
        if (!zone.second->enabled) continue;
        if (worse && worse->second->maxValue > zone.second->maxValue)
            engine::JsonReader::Fail(file,
                                     engine::JsonReader::Child(engine::JsonReader::Child("", worse->first), "maxValue"),
                                     "zones out of order: " + std::string(worse->first) + " ends at " +
                                         std::to_string(worse->second->maxValue) + ", above " + zone.first + "'s " +
                                         std::to_string(zone.second->maxValue) +
                                         " (full fail, fail and good thresholds must rise in that order)");
        worse = &zone;
    }
    return gauge;
}

void DunkGaugeValue::Register(engine::ComponentRegistry& registry) {
    registry.RegisterAsset<DunkGaugeValue>("DunkGaugeValue", &DunkGaugeValue::Load);
}
