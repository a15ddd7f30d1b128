// The shipped prop templates as the level files place them: each carries the trigger and the tag
// the player or the pickups compare, and the pickups' references reach their own parts.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/Coin.h"
#include "game/player/Key.h"
#include "game/player/Tuto.h"
#include "game/player/TutoDunk.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/ShippedData.h"

namespace {

// Loads prop templates from the shipped data into a session's world and inspects the resulting
// objects without running a frame. SetUp makes an inactive holder, Build hangs each prop under it,
// and Trigger does the collider check that the pickup and player-prop tests share. References are
// compared by address, so one that leads to another object fails even if that object looks the
// same.
class PropTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<testsupport::GameDataSession>(test_support::ShippedData().root());
        // Built asleep: nothing of the props runs, only what the data gives is looked at.
        holder = &session->world.CreateGameObject("Holder");
        holder->SetActive(false);
    }
    engine::GameObject& Build(const std::string& file) {
        return session->builder->Instantiate("templates/" + file, &holder->transform());
    }
    // The object's collider, which must be a trigger (a solid would stop the player); null when none.
    static const engine::Collider* Trigger(const engine::GameObject& o) {
        // A missing or solid collider is recorded as a failure but does not stop the test. The
        // caller must check for null before relying on the result.
        const engine::Collider* c = o.GetComponent<engine::Collider>();
        EXPECT_NE(c, nullptr) << o.name << " has no collider";
        if (c) {
            EXPECT_TRUE(c->isTrigger) << o.name << "'s collider must be a trigger, not a solid the player hits";
        }
        return c;
    }

    // Owns the world in which the holder and the built props live; the holder pointer is valid
    // only as long as the session.
    std::unique_ptr<testsupport::GameDataSession> session;
    engine::GameObject* holder = nullptr;
};

TEST_F(PropTemplates, PickupsReachTheirOwnTriggerAnimatorAndSparkle) {
    for (const char* file : {"coin.json", "key.json"}) {
        engine::GameObject& prop = Build(file);
        const engine::Collider* trigger = Trigger(prop);
        ASSERT_NE(trigger, nullptr) << file;
        const engine::Animator* animator = prop.GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr) << file;
        EXPECT_NE(animator->controller(), nullptr) << file;
        // The sparkle may sit on a child, and the whole prop is asleep under the holder, so the
        // search has to include inactive objects.
        const engine::ParticleSystem* sparkle = prop.GetComponentInChildren<engine::ParticleSystem>(true);
        ASSERT_NE(sparkle, nullptr) << file;
        EXPECT_FALSE(sparkle->main.playOnAwake) << file << ": the sparkle waits for the pickup";
        // A prop without a Coin must carry a Key, so a template with neither fails at the
        // assertion in the other branch.
        if (const Coin* coin = prop.GetComponent<Coin>()) {
            EXPECT_EQ(coin->collid.Get(), trigger);
            EXPECT_EQ(coin->animator.Get(), animator);
            EXPECT_EQ(coin->particle.Get(), sparkle);
        } else {
            const Key* key = prop.GetComponent<Key>();
            ASSERT_NE(key, nullptr) << file;
            EXPECT_EQ(key->collid.Get(), trigger);
            EXPECT_EQ(key->animator.Get(), animator);
            EXPECT_EQ(key->particle.Get(), sparkle);
        }
    }
}

TEST_F(PropTemplates, ShotCircleAndTrampolineCarryTheTagsThePlayerReacts) {
    const struct {
        const char* file;
        const char* tag;
    } cases[] = {{"shot_circle.json", "Shot"}, {"trampoline.json", "Trampoline"}};
    for (const auto& c : cases) {
        const engine::GameObject& prop = Build(c.file);
        EXPECT_EQ(prop.tag, c.tag) << c.file;
        // The result is not needed, since the helper's own expectations are the check.
        Trigger(prop);
    }
    EXPECT_NE(Build("trampoline.json").GetComponent<engine::Animator>(), nullptr) << "it bounces on \"Bounce\"";
}

TEST_F(PropTemplates, TheHintIsATutoTheLevelCollects) {
    const engine::GameObject& hint = Build("tuto_hint.json");
    const TutoDunk* dunkHint = hint.GetComponent<TutoDunk>();
    ASSERT_NE(dunkHint, nullptr) << "the dunk hint, which the level collects as a Tuto";
    // The hint's approach effect scales and lifts this child while the pop scales the root, so the
    // reference must lead to the child of this same instance.
    EXPECT_EQ(dunkHint->parent.Get(), &hint.transform().Find("Parent")->gameObject());
    EXPECT_EQ(hint.GetComponent<engine::Collider>(), nullptr) << "a hint is never in the way";
}

}  // namespace
