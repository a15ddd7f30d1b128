// The shipped player and defender templates: the run and end-of-run tuning they give is the one
// the clips were timed against (characters/character_tuning.json), the player carries the level's
// one ball, its markers and the looks of every skin, and a defender carries the trigger the player dies on.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Collider.h"
#include "game/characters/Basketter.h"
#include "game/characters/CharacterRig.h"
#include "game/characters/PlayerSkin.h"
#include "game/characters/SequenceTuning.h"
#include "game/player/Player.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/ShippedData.h"

namespace {

using engine::GameObject;

class CharacterTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCharacterRig(data.world, test_support::ShippedData());
        holder.SetActive(false);  // built asleep
        SequenceTuning::Read(test_support::ShippedData(), SequenceTuning::File, tuning);
    }

    GameObject& Build(const char* file) { return data.builder->Instantiate(file, &holder.transform()); }

    // Every object under `root` (itself included) tagged `tag`.
    static std::vector<const GameObject*> Tagged(const GameObject& root, const char* tag) {
        std::vector<const GameObject*> found;
        if (root.CompareTag(tag)) found.push_back(&root);
        for (std::size_t i = 0; i < root.transform().childCount(); ++i)
            for (const GameObject* o : Tagged(root.transform().GetChild(i)->gameObject(), tag)) found.push_back(o);
        return found;
    }

    testsupport::GameDataSession data{std::string(DD_SOURCE_DIR) + "/data"};
    GameObject& holder = data.world.CreateGameObject("Characters");
    Basketter tuning;
};

TEST_F(CharacterTemplates, BothRunOnTheTuningTheClipsWereTimedAgainst) {
    const GameObject& player = Build("templates/player.json");
    const GameObject& defender = Build("templates/defender.json");
    const Basketter* characters[] = {player.GetComponent<Player>(), defender.GetComponent<Basketter>()};
    for (const Basketter* b : characters) {
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(b->gameObject().name);
        for (const auto& [name, value, expected] :
             {std::tuple{"maxSpeed", b->maxSpeed, tuning.maxSpeed},
              {"accelerationTime", b->accelerationTime, tuning.accelerationTime},
              {"rotationSpeed", b->rotationSpeed, tuning.rotationSpeed},
              {"fallSpeed", b->fallSpeed, tuning.fallSpeed},
              {"dunkTransitionTime", b->dunkTransitionTime, tuning.dunkTransitionTime},
              {"dunkWaitInputTransitionTime", b->dunkWaitInputTransitionTime, tuning.dunkWaitInputTransitionTime},
              {"trampoTransitionTime", b->trampoTransitionTime, tuning.trampoTransitionTime},
              {"shootTransitionTime", b->shootTransitionTime, tuning.shootTransitionTime},
              {"diveTransitionTime", b->diveTransitionTime, tuning.diveTransitionTime}})
            EXPECT_FLOAT_EQ(value, expected) << name;
        // The slow motion: each key of the tuning's curves is where the template's curve passes.
        for (const auto& [name, curve, expected] :
             {std::tuple{"slowMotionCurve", &b->slowMotionCurve, &tuning.slowMotionCurve},
              {"slowMotionTrampoCurve", &b->slowMotionTrampoCurve, &tuning.slowMotionTrampoCurve},
              {"slowMotionShotCurve", &b->slowMotionShotCurve, &tuning.slowMotionShotCurve}})
            for (const engine::Keyframe& key : expected->Keys())
                EXPECT_NEAR(curve->Evaluate(key.time), key.value, 1e-4f) << name;
        EXPECT_EQ(b->basketTag, "Basket") << "the tag of the hoop's dunk trigger";
        EXPECT_NE(b->gameObject().GetComponent<CharacterRig>(), nullptr) << "its body is the character rig";
    }
}

TEST_F(CharacterTemplates, ThePlayerCarriesTheBallAndMarkersAndADefenderKillsOnTouch) {
    const GameObject& player = Build("templates/player.json");
    const Player* p = player.GetComponent<Player>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(player.name, "Player") << "the name the level build and the camera rig look for";
    EXPECT_TRUE(player.CompareTag("Player"));
    EXPECT_EQ(Tagged(player, "Ball").size(), 1U) << "the level's one ball, found by its tag";
    for (const GameObject* marker : {p->arrowUnder.Get(), p->circleUnder.Get()}) {
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->transform().parent(), &player.transform()) << marker->name << " moves with the player";
        EXPECT_FALSE(marker->activeSelf()) << marker->name << " shows only while a touch steers";
    }
    EXPECT_NE(player.transform().FindDeep(CharacterRig::DunkFocusName), nullptr);
    // The skins: every id the shop and the chest give has its look, worn on the chest bone so the
    // jersey follows the body as it runs and falls.
    const PlayerSkin* skin = player.GetComponent<PlayerSkin>();
    ASSERT_NE(skin, nullptr);
    for (int id = 0; id <= 12; ++id) EXPECT_TRUE(skin->HoldsSkin(id)) << "skin " << id;
    ASSERT_NE(skin->jerseyObject.Get(), nullptr);
    EXPECT_EQ(skin->jerseyObject.Get()->transform().parent(), player.transform().FindDeep("Chest"));
    EXPECT_FALSE(skin->jerseyObject.Get()->activeSelf()) << "skin 0 wears no jersey";
    EXPECT_EQ(skin->ballMaterial0, p->ballMaterial) << "the skins colour the ball the player carries";
    EXPECT_EQ(skin->ballMaterial1, p->ballLineMaterial);

    const GameObject& defender = Build("templates/defender.json");
    EXPECT_TRUE(Tagged(defender, "Ball").empty()) << "only the player carries a ball";
    // The player dies on entering a trigger tagged "Opponent"; the rig's own colliders are solid
    // or off while it is animated, so the template must bring one.
    int triggers = 0;
    for (const GameObject* o : Tagged(defender, "Opponent"))
        for (const auto& c : o->components())
            if (const auto* collider = dynamic_cast<const engine::Collider*>(c.get()); collider && collider->isTrigger)
                ++triggers;
    EXPECT_EQ(triggers, 1);
}

}  // namespace
