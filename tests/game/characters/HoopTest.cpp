// The shipped hoop: its glass breaks only at the end of a Perfect dunk, and the hoop shakes then
// and comes back to rest; a won level, and only a won one, bursts its particles; the saved hoop id
// builds that model with the glass its flag asks for, an id the data does not hold builds model 0
// with one log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/Basketter.h"
#include "game/characters/ChangeHoopSkin.h"
#include "game/characters/DunkHoop.h"
#include "game/characters/HoopSkin.h"
#include "game/save/SaveManager.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/ShippedData.h"

namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

class ShippedHoop : public ::testing::Test {
protected:
    void SetUp() override {
        savedHoop = SaveManager::saveContainer.customize.currentHoop;
        previous = engine::Log::SetSink([this](engine::Log::Level level, std::string_view message) {
            if (level >= engine::Log::Level::Warning) logged.emplace_back(message);
        });
    }
    void TearDown() override {
        engine::Log::SetSink(std::move(previous));
        SaveManager::saveContainer.customize.currentHoop = savedHoop;
    }

    // The hoop of a level whose save holds `hoopID`, started.
    GameObject& BuildHoop(int hoopID) {
        SaveManager::saveContainer.customize.currentHoop = hoopID;
        GameObject& hoop = data.builder->Instantiate("templates/court/hoop.json", nullptr);
        Frames(1);
        return hoop;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) data.world.Tick(kFrame);
    }
    static std::vector<engine::Rigidbody*> Shards(const DunkHoop& hoop) {
        std::vector<engine::Rigidbody*> shards;
        for (const auto& part : hoop.glassParts) shards.push_back(part.Get());
        return shards;
    }

    testsupport::GameDataSession data{std::string(DD_SOURCE_DIR) + "/data"};
    int savedHoop = 0;
    std::vector<std::string> logged;
    engine::Log::Sink previous;
};

TEST_F(ShippedHoop, OnlyTheEndOfAPerfectDunkBreaksTheGlassAndOnlyAWinBurstsTheParticles) {
    DunkHoop& hoop = *BuildHoop(0).GetComponent<DunkHoop>();
    const std::vector<engine::Rigidbody*> shards = Shards(hoop);
    ASSERT_GE(shards.size(), 2u);
    ASSERT_GE(hoop.forceVelocityToApplies.size(), shards.size());
    engine::ParticleSystem* burst = hoop.dunkParticles.Get();
    ASSERT_NE(burst, nullptr);
    engine::ParticleSystem* splinters = hoop.glassParticles.Get();
    ASSERT_NE(splinters, nullptr);
    auto intact = [&] {
        for (const engine::Rigidbody* s : shards)
            if (!s || !s->isKinematic) return false;
        return true;
    };

    // A good dunk, then a lost level, then a won one: the glass stays, the particles wait for the win.
    Basketter::OnDunkStart.Raise();
    Basketter::OnPerfectDunk.Raise();  // the Perfect grade is known before the dunk's end
    Frames(5);
    EXPECT_TRUE(intact());
    SC_UIManager::OnUiEndGame.Raise(false);
    Frames(5);
    EXPECT_FALSE(burst->isPlaying()) << "a lost level bursts nothing";
    EXPECT_TRUE(intact());
    SC_UIManager::OnUiEndGame.Raise(true);
    EXPECT_TRUE(burst->isPlaying());
    Frames(1);
    EXPECT_GT(burst->particleCount(), 0);
    EXPECT_TRUE(intact()) << "a won level alone breaks no glass";
    EXPECT_FALSE(splinters->isPlaying());

    const glm::quat rest = hoop.transform().rotation();
    Basketter::OnCompletePerfectDunk.Raise();
    for (std::size_t i = 0; i < shards.size(); ++i) {
        SCOPED_TRACE("shard " + std::to_string(i));
        EXPECT_FALSE(shards[i]->isKinematic);
        // base × [1, 1.5] × 0.5, plus [2, 3] up and [0.5, 1.5] toward the court (−z).
        const glm::vec3 base = hoop.forceVelocityToApplies[i] * 0.5f;
        const glm::vec3 v = shards[i]->velocity();
        const glm::vec3 lo = glm::min(base, base * 1.5f) + glm::vec3(0, 2, -1.5f);
        const glm::vec3 hi = glm::max(base, base * 1.5f) + glm::vec3(0, 3, -0.5f);
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(v[a], lo[a] - 1e-4f) << "axis " << a;
            EXPECT_LE(v[a], hi[a] + 1e-4f) << "axis " << a;
        }
    }
    EXPECT_TRUE(hoop.isGlassBroken());
    EXPECT_TRUE(splinters->isPlaying());

    // The break shakes the hoop, which then comes back to exactly where it stood.
    bool moved = false;
    const int shakeFrames = static_cast<int>(hoop.dunkShakeDuration / kFrame) + 3;
    for (int i = 0; i < shakeFrames; ++i) {
        Frames(1);
        moved = moved || hoop.transform().rotation() != rest;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(hoop.transform().rotation(), rest);
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(ShippedHoop, TheSavedHoopIdBuildsItsModelWithTheGlassItsFlagAsks) {
    const struct {
        int saved;
        int built;
        bool glass;
        bool logs;
    } cases[] = {
        {0, 0, true, false},   {1, 1, true, false}, {2, 2, false, false},  // the third model has no glass
        {3, 0, true, true},    {-1, 0, true, true},                        // an old or edited save
        {1000, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("saved hoop " + std::to_string(c.saved));
        logged.clear();
        GameObject& root = BuildHoop(c.saved);
        ChangeHoopSkin& skin = *root.GetComponent<ChangeHoopSkin>();
        EXPECT_EQ(skin.hoopID, c.built);
        ASSERT_NE(skin.currentHoopSkin.Get(), nullptr);
        ASSERT_NE(skin.currentHoopModelObject.Get(), nullptr);
        EXPECT_EQ(skin.currentHoopModelObject->transform().parent(), &root.transform());
        EXPECT_EQ(skin.currentHoopSkin->hasGlass, c.glass);
        EXPECT_NE(skin.currentHoopSkin->picture, nullptr);
        ASSERT_NE(skin.glassObject.Get(), nullptr);
        EXPECT_EQ(skin.glassObject->activeSelf(), c.glass);
        ASSERT_EQ(logged.size(), c.logs ? 1u : 0u);
        if (c.logs) {
            EXPECT_NE(logged.front().find("hoop " + std::to_string(c.saved)), std::string::npos) << logged.front();
        }

        // Built again (a new choice in the save): the old model goes at once, one model stays.
        SaveManager::saveContainer.customize.currentHoop = 2;
        skin.ChangeSkinHoop();
        int models = 0;
        for (std::size_t i = 0; i < root.transform().childCount(); ++i)
            models += root.transform().GetChild(i)->gameObject().GetComponent<HoopSkin>() ? 1 : 0;
        EXPECT_EQ(models, 1);
        EXPECT_FALSE(skin.glassObject->activeSelf());
        data.world.DestroyImmediate(root);
    }
}

}  // namespace
