/*
 * Replaces one hoop model with another: the saved id is read and checked, the previous model is
 * destroyed, the new one is built at the parent's origin, and the glass is set last. Start makes
 * the first build, and a later call to ChangeSkinHoop picks up a changed save. Both handles are
 * cleared before the early return, so an empty list leaves no model and the glass as it was.
 */
#include "game/characters/ChangeHoopSkin.h"

#include <cstddef>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/save/SaveManager.h"

void ChangeHoopSkin::VisitFields(ChangeHoopSkin& c, engine::FieldVisitor& f) {
    f.Field("hoopSkinPrefabs", c.hoopSkinPrefabs);
    f.Field("glassObject", c.glassObject);
}

void ChangeHoopSkin::Start() { ChangeSkinHoop(); }

bool ChangeHoopSkin::HoldsHoop(int id) const {
    // With three models, ids 0 to 2 pass while -1 and 3 fail; an empty list holds not even id 0,
    // hence the second test after the fallback.
    return id >= 0 && static_cast<std::size_t>(id) < hoopSkinPrefabs.size();
}

void ChangeHoopSkin::ChangeSkinHoop() {
    hoopID = SaveManager::saveContainer.customize.currentHoop;
    if (!HoldsHoop(hoopID)) {
        engine::Log::Warning("ChangeHoopSkin on \"", gameObject().name, "\": hoop ", hoopID, " is not in its data (",
                             hoopSkinPrefabs.size(), " hoop models); building hoop 0");
        hoopID = 0;
    }
    if (engine::GameObject* old = currentHoopModelObject.Get()) world().DestroyImmediate(*old);
    currentHoopModelObject = {};
    currentHoopSkin = {};
    if (!HoldsHoop(hoopID)) return;  // no model at all: the log line above said so

    engine::GameObject& model = world().Instantiate(hoopSkinPrefabs[static_cast<std::size_t>(hoopID)].name,
                                                    &transform(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    currentHoopModelObject = engine::MakeHandle(model);
    HoopSkin* skin = model.GetComponent<HoopSkin>();
    if (skin) currentHoopSkin = engine::MakeHandle(*skin);
    // A model without its HoopSkin is shown as it is, with the glass.
    if (engine::GameObject* glass = glassObject.Get()) glass->SetActive(!skin || skin->hasGlass);
}
