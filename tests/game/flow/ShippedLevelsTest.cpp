// The shipped levels as a player meets them: every level the Gameplay scene lists is built from
// its file and checked for what would make it unfair or unwinnable (the hoop's trigger out of the
// court's bounds, a pickup the clamp keeps out of reach), and the lists for what the difficulty
// curve promises (quiet first levels, a key for every level due one, open and coin-filled bonus levels,
// levels that never get shorter).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonReader.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/characters/Basketter.h"
#include "game/characters/CharacterRig.h"
#include "game/player/Player.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/ShippedData.h"

namespace {

using engine::GameObject;
using engine::Transform;

// What a built level holds, by kind, with the box of its wall.
struct Survey {
    std::string file;
    engine::Bounds wall;
    const Player* player = nullptr;
    const Transform* hoop = nullptr;
    const Transform* dunkCamera = nullptr;
    const Transform* shotCamera = nullptr;
    std::vector<const engine::Collider*> baskets;  // triggers tagged with the player's basketTag
    std::vector<const GameObject*> defenders, coins, keys, trampolines, hints, spots;
};

// Every object of the tree under `root`, parents first.
template <class F>
void EachBelow(const Transform& root, F&& f) {
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        const Transform& child = *root.GetChild(i);
        f(child.gameObject());
        EachBelow(child, f);
    }
}

class ShippedLevels : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCharacterRig(data.world, test_support::ShippedData());
        // Built asleep: nothing wakes, so no level reads or writes the player's files.
        holder.SetActive(false);
        const engine::Json scene = engine::JsonReader::Read(test_support::ShippedData(), "scenes/Gameplay.json");
        for (const engine::Json& o : scene.at("objects")) {
            if (o.value("name", "") != "LevelManager") continue;
            const engine::Json& m = o.at("components").at("LevelManager");
            for (const auto& f : m.at("listLevels")) regular.push_back(f.get<std::string>());
            for (const auto& f : m.at("listBonusLevels")) bonus.push_back(f.get<std::string>());
            tutorials = {m.at("tutoLevelDodge").get<std::string>(), m.at("tutoLevelFullDunk").get<std::string>()};
        }
    }

    Survey Build(const std::string& file) {
        GameObject& level = data.builder->Instantiate(file, &holder.transform());
        Survey s;
        s.file = file;
        if (const Transform* wall = level.transform().FindDeep("LevelWall"))
            if (const auto* box = wall->gameObject().GetComponent<engine::BoxCollider>()) s.wall = box->bounds();
        if (const Transform* p = level.transform().FindDeep("Player"))
            s.player = p->gameObject().GetComponent<Player>();
        s.hoop = level.transform().FindDeep("Hoop");
        s.dunkCamera = level.transform().FindDeep("StartDunkCamera");
        s.shotCamera = level.transform().FindDeep("ShotCamera");
        EachBelow(level.transform(), [&](const GameObject& o) {
            const auto typed = [&](const char* type) {
                for (const auto& c : o.components()) {
                    const auto* t = data.registry.TypeOf(*c);
                    if (t && t->name == type) return true;
                }
                return false;
            };
            if (s.player && o.CompareTag(s.player->basketTag))
                if (const auto* c = o.GetComponent<engine::Collider>()) s.baskets.push_back(c);
            if (o.CompareTag("Opponent") && o.GetComponent<Basketter>()) s.defenders.push_back(&o);
            if (o.CompareTag("Trampoline")) s.trampolines.push_back(&o);
            if (typed("Coin")) s.coins.push_back(&o);
            if (typed("Key")) s.keys.push_back(&o);
            if (typed("Tuto")) s.hints.push_back(&o);
        });
        if (const Transform* shots = level.transform().FindDeep("Shot3Points"))
            for (std::size_t i = 0; i < shots->childCount(); ++i) s.spots.push_back(&shots->GetChild(i)->gameObject());
        return s;
    }

    // The walls clamp the characters in x and z only.
    static bool OnCourt(const engine::Bounds& wall, glm::vec3 p) {
        return p.x >= wall.min().x && p.x <= wall.max().x && p.z >= wall.min().z && p.z <= wall.max().z;
    }

    testsupport::GameDataSession data{std::string(DD_SOURCE_DIR) + "/data"};
    GameObject& holder = data.world.CreateGameObject("Levels");
    std::vector<std::string> regular, bonus, tutorials;
};

TEST_F(ShippedLevels, EveryLevelCanBeWonAndEveryPickupReached) {
    std::vector<std::string> all = regular;
    all.insert(all.end(), bonus.begin(), bonus.end());
    all.insert(all.end(), tutorials.begin(), tutorials.end());
    ASSERT_GE(regular.size(), 11U);
    ASSERT_GE(bonus.size(), 2U);
    for (const std::string& file : all) {
        SCOPED_TRACE(file);
        const Survey s = Build(file);
        ASSERT_NE(s.player, nullptr);
        ASSERT_NE(s.hoop, nullptr);
        ASSERT_GT(s.wall.size().x, 0.0f) << "a LevelWall box";
        const glm::vec3 start = s.player->transform().position();
        EXPECT_TRUE(OnCourt(s.wall, start)) << "the player starts inside the court's bounds";
        EXPECT_EQ(s.player->hoopPos.Get(), &s.hoop->gameObject()) << "dunks aim at this level's hoop";
        EXPECT_GT(s.hoop->position().z - start.z, 10.0f) << "the hoop lies down the court, ahead of the player";
        // The clamp stops the player at the wall: a dunk trigger beyond it could never be entered.
        ASSERT_EQ(s.baskets.size(), 1U) << "one trigger tagged \"" << s.player->basketTag << "\"";
        EXPECT_TRUE(s.baskets.front()->isTrigger);
        EXPECT_TRUE(s.baskets.front()->bounds().Intersects(s.wall)) << "the dunk trigger inside the court's bounds";
        // The dunk and shot cameras watch the end of the run from beside the hoop, and stay off until
        // the camera rig switches one on.
        for (const Transform* camera : {s.dunkCamera, s.shotCamera}) {
            ASSERT_NE(camera, nullptr);
            const auto* c = camera->gameObject().GetComponent<engine::Camera>();
            ASSERT_NE(c, nullptr);
            EXPECT_FALSE(c->enabled()) << camera->gameObject().name;
            EXPECT_LT(glm::distance(camera->position(), s.hoop->position()), 10.0f) << camera->gameObject().name;
        }
        for (const auto* list : {&s.defenders, &s.coins, &s.keys, &s.trampolines, &s.hints, &s.spots})
            for (const GameObject* o : *list)
                EXPECT_TRUE(OnCourt(s.wall, o->transform().position())) << o->name << " outside the court's bounds";
    }
}

TEST_F(ShippedLevels, TheListsFollowTheDifficultyCurve) {
    std::vector<Survey> levels;
    for (const std::string& file : regular) levels.push_back(Build(file));
    ASSERT_GE(levels.size(), 11U);

    for (std::size_t i = 0; i < 2; ++i) EXPECT_LE(levels[i].defenders.size(), 1U) << regular[i] << ": a first level";
    float length = 0.0f, widest = 0.0f;
    for (const Survey& s : levels) {
        const float to = s.hoop->position().z - s.player->transform().position().z;
        EXPECT_GE(to, length) << s.file << " is shorter than the level before it";
        length = std::max(length, to);
        widest = std::max(widest, s.wall.size().x);
    }

    // Every regular and tutorial template holds one key, which the level build removes unless the
    // level is due one: the levels due a key (2, 5, 8, 11, 14, ...) fall on every template in turn as
    // the list wraps, so a template without one would leave a later key level empty.
    for (const Survey& s : levels) EXPECT_EQ(s.keys.size(), 1U) << s.file;
    for (const std::string& file : tutorials) EXPECT_EQ(Build(file).keys.size(), 1U) << file;

    for (const std::string& file : bonus) {
        SCOPED_TRACE(file);
        const Survey s = Build(file);
        EXPECT_LE(s.defenders.size(), 1U) << "at most one defender on a bonus court";
        EXPECT_GE(s.coins.size(), 20U) << "a bonus court is full of coins";
        EXPECT_TRUE(s.keys.empty()) << "a bonus level's key is always removed";
        EXPECT_GE(s.wall.size().x, widest) << "a bonus court is at least as wide as any regular one";
    }
}

}  // namespace
