#pragma once
// What a level template must hold for the game to play it, checked on a built copy that never
// wakes. `dunkdash --check-data` and the game's start run the same rules, so a level the check
// passes is one the game can build, and a broken level stops the game at start instead of at the
// level number that reaches it (skipping it would shift every later level's template).
//
// A level holds, by name: "Player" (with the Player component and, inside it, "PlayerDunkFocus"),
// "StartDunkCamera" and "ShotCamera" (each with a Camera), "LevelWall" (a BoxCollider that is a
// trigger: its box bounds the characters, who must not bump into it), "Shot3Points" and "Hoop";
// exactly one Player and one object tagged "Ball"; at most one key (the level build examines only
// the first one it finds, so a second would always stay). Every list of the level manager names
// at least one template.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/data/ObjectBuilder.h"

class LevelManager;

class LevelRules {
public:
    // The problems of `level`, a copy of the template `file` names, one line each:
    // "<file>: \"<object>\": <what is wrong>".
    static std::vector<std::string> CheckLevel(const engine::GameObject& level, const std::string& file);

    // Every level manager under `scene` (a built scene, asleep): its lists, then each template it
    // names, built asleep under `scene` by `builder`, checked and destroyed again. `sceneFile`
    // names the scene in the problems about its lists. `buildsLevels`: the scene is the one the
    // game builds its levels in ("Gameplay"), so a scene without a level manager is a problem too.
    static std::vector<std::string> CheckScene(engine::ObjectBuilder& builder, engine::GameObject& scene,
                                               const std::string& sceneFile, bool buildsLevels);

private:
    static void CheckLists(const LevelManager& manager, const std::string& sceneFile,
                           std::vector<std::string>& problems);
};
