// The dunk tutorial hint beside a real player: hidden until the level starts, the pop after its
// delay, the growth and rise with the player's approach until the player passes it, and the dunk
// or shot hiding it for good.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/core/World.h"
#include "engine/math/AnimationCurve.h"
#include "game/characters/Basketter.h"
#include "game/characters/CharacterRig.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/player/TutoDunk.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ShippedData.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The player at the origin and the hint 10 ahead of it, with a straight curve so the scale and
// the rise read the approach directly.
class TutoDunkTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCharacterRig(world, test_support::ShippedData());
        player = &world.Instantiate(CharacterRig::TemplateName);
        player->SetActive(false);
        player->AddComponent<Player>();
        player->SetActive(true);

        engine::GameObject& root = world.CreateGameObject("TutoHint");
        root.transform().SetLocalPosition({0.0f, 0.0f, 10.0f});
        root.SetActive(false);
        part = &world.CreateGameObject("Parent", &root.transform());
        hint = &root.AddComponent<TutoDunk>();
        hint->parent = engine::MakeHandle(*part);
        hint->curveDistance = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        root.SetActive(true);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
    void PlayerAt(float z) {
        player->transform().SetLocalPosition({0.0f, 0.0f, z});
        Frames(1);
    }

    test_support::LogCapture quiet;
    engine::World world;
    engine::GameObject* player = nullptr;
    engine::GameObject* part = nullptr;
    TutoDunk* hint = nullptr;
};

TEST_F(TutoDunkTest, HiddenUntilTheLevelStartsThenPopsAfterItsDelay) {
    EXPECT_FLOAT_EQ(hint->startDistance, 10.0f);
    EXPECT_EQ(hint->transform().localScale(), glm::vec3(0.0f));
    GameManager::OnGameStart.Raise();
    Frames(24);  // 0.4 s: still waiting
    EXPECT_EQ(hint->transform().localScale(), glm::vec3(0.0f));
    Frames(60);  // past 0.5 + 0.8 s
    EXPECT_EQ(hint->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(TutoDunkTest, GrowsAndRisesWithTheApproachUntilThePlayerPassesIt) {
    const struct {
        float playerZ;
        float scale;
        float rise;
    } steps[] = {
        {5.0f, 1.15f, 0.5f},   // half way: r = 0.5
        {8.0f, 1.06f, 0.8f},   // r = 0.2
        {11.0f, 1.06f, 0.8f},  // passed: left as it was
        {9.0f, 1.03f, 0.9f},   // back in front of it: followed again
    };
    for (const auto& s : steps) {
        PlayerAt(s.playerZ);
        EXPECT_NEAR(part->transform().localScale().x, s.scale, 1e-4f) << "player at z " << s.playerZ;
        EXPECT_NEAR(part->transform().localPosition().y, s.rise, 1e-4f) << "player at z " << s.playerZ;
    }
}

TEST_F(TutoDunkTest, TheDunkOrTheShotHidesItAndALaterStartDoesNotPopItAgain) {
    for (engine::Event<>* begins : {&Basketter::OnDunkStart, &Basketter::OnShotStart}) {
        hint->gameObject().SetActive(true);
        hint->transform().SetLocalScale(glm::vec3(0.0f));
        GameManager::OnGameStart.Raise();
        Frames(10);
        begins->Raise();
        EXPECT_FALSE(hint->gameObject().activeSelf());
        hint->gameObject().SetActive(true);  // shown again by hand: the pop already asked for is gone
        GameManager::OnGameStart.Raise();
        Frames(90);
        EXPECT_EQ(hint->transform().localScale(), glm::vec3(0.0f));
    }
}

}  // namespace
