/*
 * Maps the crowd's jump settings and palettes to their data keys, and registers that mapping under
 * the asset kind "CrowdTuning".
 */
#include "game/characters/CrowdTuning.h"

void CrowdTuning::VisitFields(CrowdTuning& t, engine::FieldVisitor& f) {
    f.Field("jumpCurve", t.jumpCurve);
    f.Field("jumpHeight", t.jumpHeight);
    f.Field("animationDuration", t.animationDuration);
    f.Field("maxWaitingTime", t.maxWaitingTime);
    f.Field("materialsHead", t.materialsHead);
    f.Field("materialsShirt", t.materialsShirt);
}

void CrowdTuning::Register(engine::ComponentRegistry& registry) {
    registry.RegisterDataAsset<CrowdTuning>("CrowdTuning", &CrowdTuning::VisitFields);
}
