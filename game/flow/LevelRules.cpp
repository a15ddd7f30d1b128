/*
 * Checks a scene's levels by building them for real. The scene check gathers the template names
 * its level managers hold, builds each distinct one under the scene object, inspects the resulting
 * tree and destroys it before the next. Problems are collected as lines of text instead of being
 * thrown, so one run can report faults from several levels. The rules mirror what the level build
 * and the components rely on in play, so a change there usually needs a matching change here.
 */
#include "game/flow/LevelRules.h"

#include <set>
#include <string_view>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Assets.h"
#include "engine/render/Camera.h"
#include "game/characters/ChangeHoopSkin.h"
#include "game/characters/CharacterRig.h"
#include "game/characters/DunkHoop.h"
#include "game/flow/LevelManager.h"
#include "game/player/Key.h"
#include "game/player/Player.h"

namespace {

constexpr std::string_view kBallTag = "Ball";

// Every object of the tree under `root` (not `root` itself), active or not, parents first.
template <class F>
void ForEachBelow(const engine::Transform& root, F&& f) {
    // Depth first. The child count is read again at each step, but a callback that adds or removes
    // children would still shift the indices, so it should only look.
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        const engine::Transform& child = *root.GetChild(i);
        f(child.gameObject());
        ForEachBelow(child, f);
    }
}

}  // namespace

// Works in two passes: the landmarks that must exist under a fixed name, then a walk of the whole
// tree for rules about how many of something there are. A fault never ends the check, so one call
// returns all it finds.
std::vector<std::string> LevelRules::CheckLevel(const engine::GameObject& level, const std::string& file) {
    std::vector<std::string> problems;
    // For a file a.json without a hoop, the line reads: a.json: "Hoop": missing: the shot camera
    // first looks at it.
    const auto fault = [&](std::string_view object, std::string_view what) {
        problems.push_back(file + ": \"" + std::string(object) + "\": " + std::string(what));
    };
    // By name, as the level build and the camera rig look them up: the first match in the tree.
    const auto named = [&](std::string_view name, std::string_view use) -> const engine::GameObject* {
        const engine::Transform* found = level.transform().FindDeep(name);
        if (!found) fault(name, "missing: " + std::string(use));
        return found ? &found->gameObject() : nullptr;
    };
    const auto withCamera = [&](std::string_view name, std::string_view use) {
        const engine::GameObject* o = named(name, use);
        // A missing object was already reported by the lookup, so it does not earn a second line
        // about its camera.
        if (o && !o->GetComponent<engine::Camera>()) fault(name, "has no Camera: " + std::string(use));
    };

    // The component must sit on the object of this name. A level whose only Player component is
    // elsewhere passes the count further down but fails here.
    if (const engine::GameObject* player = named("Player", "the player character the camera follows")) {
        if (!player->GetComponent<Player>()) fault("Player", "has no Player component");
        if (!player->transform().FindDeep(CharacterRig::DunkFocusName))
            fault(CharacterRig::DunkFocusName, "missing inside \"Player\": the dunk camera looks at it");
    }
    withCamera("StartDunkCamera", "the camera at the start of a dunk");
    withCamera("ShotCamera", "the camera that follows a shot");
    named("Hoop", "the shot camera first looks at it");
    named("Shot3Points", "its children are the spots of the shot circles (it may have none)");
    if (const engine::GameObject* wall = named("LevelWall", "its box is the court's bounds")) {
        const engine::BoxCollider* box = wall->GetComponent<engine::BoxCollider>();
        if (!box) {
            fault("LevelWall", "has no BoxCollider: its box is the court's bounds");
        } else if (!box->isTrigger) {
            // A solid box around the court would hold the characters and the ball inside its
            // walls, or push them out of it, instead of only giving the clamp its limits.
            fault("LevelWall",
                  "its BoxCollider must be a trigger (\"isTrigger\": true): it bounds the court, "
                  "nothing may collide with it");
        }
    }

    int players = 0, balls = 0;
    const engine::GameObject* secondKey = nullptr;
    int keys = 0;
    // Players and keys are counted per component, so two on one object count as two; balls are
    // counted per tagged object.
    ForEachBelow(level.transform(), [&](const engine::GameObject& o) {
        if (o.CompareTag(kBallTag)) ++balls;
        for (const auto& c : o.components()) {
            if (dynamic_cast<const Player*>(c.get())) ++players;
            // The counter rises only when the cast succeeds, and the object is noted when it
            // reaches 2. A third key leaves that note alone, so extra keys give one line in total.
            if (dynamic_cast<const Key*>(c.get()) && ++keys == 2) secondKey = &o;
            // Only a shortage is a fault: 5 shards with 4 velocities is reported, 4 shards with 5
            // velocities is accepted.
            if (const auto* hoop = dynamic_cast<const DunkHoop*>(c.get());
                hoop && hoop->forceVelocityToApplies.size() < hoop->glassParts.size())
                fault(o.name, "DunkHoop has " + std::to_string(hoop->glassParts.size()) + " glassParts but " +
                                  std::to_string(hoop->forceVelocityToApplies.size()) +
                                  " forceVelocityToApplies: each shard needs its velocity, in the same order");
            if (const auto* skin = dynamic_cast<const ChangeHoopSkin*>(c.get()); skin && skin->hoopSkinPrefabs.empty())
                fault(
                    o.name,
                    "ChangeHoopSkin lists no hoopSkinPrefabs: hoop 0, the one every save falls back to, needs a model");
        }
    });
    // Covers both none and several. A level with no player at all therefore gets this line as well
    // as the one for the missing name.
    if (players != 1)
        fault("Player", std::to_string(players) + " Player components in the level: it needs exactly one player");
    if (balls != 1)
        fault(kBallTag, std::to_string(balls) + " objects tagged \"Ball\" in the level: it needs exactly one ball");
    if (secondKey)
        fault(secondKey->name, "a second key: the level build examines only the first, so this one would always stay");
    return problems;
}

// These are the templates the level choice asserts on when it needs them. Both tutorials are
// required whichever variant is running, since another run may pick the other one.
void LevelRules::CheckLists(const LevelManager& manager, const std::string& sceneFile,
                            std::vector<std::string>& problems) {
    const std::string object = manager.gameObject().name;
    const auto empty = [&](std::string_view field) {
        problems.push_back(sceneFile + ": \"" + object + "\": LevelManager's " + std::string(field) +
                           " names no level");
    };
    if (manager.listLevels.empty()) empty("listLevels");
    if (manager.listBonusLevels.empty()) empty("listBonusLevels");
    if (manager.tutoLevelDodge.empty()) empty("tutoLevelDodge");
    if (manager.tutoLevelFullDunk.empty()) empty("tutoLevelFullDunk");
}

// The flag matters only when no level manager is found; managers in any scene have their lists and
// levels checked.
std::vector<std::string> LevelRules::CheckScene(engine::ObjectBuilder& builder, engine::GameObject& scene,
                                                const std::string& sceneFile, bool buildsLevels) {
    std::vector<std::string> problems;
    // A set, so a template named several times is built once: lists naming A, B, A with B as a
    // tutorial give two builds. It also makes the problems come out in name order, not play order.
    std::set<std::string> templates;
    // At boot the scene hangs under an inactive holder, so a search limited to active objects
    // would miss its managers.
    const std::vector<LevelManager*> managers = scene.GetComponentsInChildren<LevelManager>(/*includeInactive=*/true);
    if (buildsLevels && managers.empty())
        problems.push_back(sceneFile + ": no LevelManager: the game builds every level with it");
    for (const LevelManager* manager : managers) {
        CheckLists(*manager, sceneFile, problems);
        for (const auto* list : {&manager->listLevels, &manager->listBonusLevels})
            for (const engine::TemplateRef& ref : *list) templates.insert(ref.name);
        // An empty reference has already been reported by the list check, and there is nothing to
        // build for it.
        for (const engine::TemplateRef* ref : {&manager->tutoLevelDodge, &manager->tutoLevelFullDunk})
            if (!ref->empty()) templates.insert(ref->name);
    }
    engine::World& world = builder.world();
    for (const std::string& name : templates) {
        const std::string file = name.ends_with(".json") ? builder.assets().assets().Resolve(name).string()
                                                         : std::string(name);
        // Inside the loop, so a template that cannot be built costs only its own check and the
        // others still run.
        try {
            // Built under the scene object so that it inherits the scene's inactive state at boot
            // and its components stay asleep.
            engine::GameObject& level = builder.Instantiate(name, &scene.transform());
            for (std::string& p : CheckLevel(level, file)) problems.push_back(std::move(p));
            world.DestroyImmediate(level);
        } catch (const std::exception& e) {
            // A file's own faults name it with the place; anything else is said of the file.
            const std::string what = e.what();
            // The file name is added only when the message lacks it: "bad field" becomes "a.json:
            // bad field", while a message already holding a.json is kept as it is.
            problems.push_back(what.find(file) == std::string::npos ? file + ": " + what : what);
        }
    }
    return problems;
}
