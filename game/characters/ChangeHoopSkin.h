#pragma once
// Builds the hoop model of the saved hoop skin as a child of its object and shows the hoop's
// glass backboard only when that model has glass. The hoop id is a position in
// `hoopSkinPrefabs`; one the list does not hold (a save from a richer version, an edited file)
// builds model 0 with one log line rather than reading past the list.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/FieldVisitor.h"
#include "game/characters/HoopSkin.h"

class ChangeHoopSkin : public engine::Component {
public:
    // ---- level data
    std::vector<engine::TemplateRef> hoopSkinPrefabs;  // hoop id k at k; each root has a HoopSkin
    engine::Handle<engine::GameObject> glassObject;    // the glass backboard

    // ---- the model built
    int hoopID = 0;
    engine::Handle<HoopSkin> currentHoopSkin;
    engine::Handle<engine::GameObject> currentHoopModelObject;

    static void VisitFields(ChangeHoopSkin& c, engine::FieldVisitor& f);

    // Whether the data holds a model for `id`.
    bool HoldsHoop(int id) const;
    void ChangeSkinHoop();

    void Start() override;
};
