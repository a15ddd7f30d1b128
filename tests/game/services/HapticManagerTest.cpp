// Haptic pulses: passed to the haptics service by value, only while the player allows vibrations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/RecordingHaptics.h"
#include "engine/core/World.h"
#include "game/save/SaveManager.h"
#include "game/services/HapticManager.h"

using Haptic::HapticManager;
using Types = HapticManager::HapticTypes;

namespace {

// The save settings are static and outlive a test, so they go back to their defaults both before
// and after each one. The manager owns the service, and `recorder` looks into it to see which
// pulses arrived.
class HapticManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults must have vibrations on: several tests expect pulses without setting the
        // switch.
        SaveManager::saveContainer.settings = SaveContainer::Settings{};
        auto service = std::make_unique<engine::RecordingHaptics>();
        recorder = service.get();
        manager = &world.CreateGameObject("Services").AddComponent<HapticManager>(std::move(service));
    }
    void TearDown() override { SaveManager::saveContainer.settings = SaveContainer::Settings{}; }

    engine::World world;
    engine::RecordingHaptics* recorder = nullptr;
    HapticManager* manager = nullptr;
};

}  // namespace

TEST_F(HapticManagerTest, EveryTypeReachesTheServiceWithItsNumber) {
    struct Case {
        Types type;
        int value;
    };
    // Comparing by number ties HapticTypes to engine::HapticType, so renumbering one enum alone
    // fails here. None is no exception: it reaches the service as 7.
    const Case cases[] = {{Types::Selection, 0},   {Types::Success, 1},     {Types::Warning, 2},
                          {Types::Failure, 3},     {Types::LightImpact, 4}, {Types::MediumImpact, 5},
                          {Types::HeavyImpact, 6}, {Types::None, 7}};
    // Fatal, because CallHaptic is static and finds its manager through `Instance`, which is
    // already set without a Tick.
    ASSERT_EQ(HapticManager::Instance, manager);
    for (const Case& c : cases) {
        recorder->Clear();
        HapticManager::CallHaptic(c.type);
        const std::vector<engine::HapticType> played = recorder->types();
        ASSERT_EQ(played.size(), 1u) << c.value;
        EXPECT_EQ(static_cast<int>(played[0]), c.value);
    }
}

TEST_F(HapticManagerTest, VibrationsSwitchedOffPlayNothingAndTheSwitchIsReadAtEveryCall) {
    // The manager was built while the switch was on, so silence here shows that it holds no copy
    // of the setting from its creation.
    SaveManager::saveContainer.settings.b_vibrationsOn = false;
    for (Types t : {Types::Selection, Types::LightImpact, Types::MediumImpact, Types::HeavyImpact}) {
        HapticManager::CallHaptic(t);
    }
    EXPECT_TRUE(recorder->records().empty());

    SaveManager::saveContainer.settings.b_vibrationsOn = true;
    HapticManager::CallHaptic(Types::MediumImpact);
    EXPECT_EQ(recorder->types(), std::vector<engine::HapticType>{engine::HapticType::MediumImpact});

    // The sound switch has nothing to do with vibrations.
    SaveManager::saveContainer.settings.b_soundsOn = false;
    HapticManager::CallHaptic(Types::Selection);
    // The two pulses are the MediumImpact from before and this Selection.
    EXPECT_EQ(recorder->types().size(), 2u);
}

TEST_F(HapticManagerTest, TheFirstManagerServesUntilItIsDestroyed) {
    auto second = std::make_unique<engine::RecordingHaptics>();
    auto* secondRecorder = second.get();
    // A later manager does not take over `Instance`; its recorder must stay empty while the first
    // one lives.
    world.CreateGameObject("More").AddComponent<HapticManager>(std::move(second));
    HapticManager::CallHaptic(Types::Success);
    EXPECT_EQ(recorder->types().size(), 1u);
    EXPECT_TRUE(secondRecorder->records().empty());

    // `Instance` becomes null although the second manager still exists. It does not move up, so
    // the next call reaches no service.
    world.Destroy(manager->gameObject());
    EXPECT_EQ(HapticManager::Instance, nullptr);
    HapticManager::CallHaptic(Types::Success);  // no manager: nothing, and no crash
    EXPECT_TRUE(secondRecorder->records().empty());
}

TEST(HapticManager, NoServiceGivenMeansNoVibration) {
    engine::World world;
    // A null service is replaced by one named "none", so `haptics()` can still return a reference
    // and the call below has something to go to.
    auto& manager = world.CreateGameObject("Services").AddComponent<HapticManager>(nullptr);
    EXPECT_EQ(manager.haptics().name(), "none");
    HapticManager::CallHaptic(Types::HeavyImpact);
}
