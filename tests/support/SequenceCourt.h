#pragma once
// The court the end-of-run sequences play on, for the dunk and shot tests: a real world stepped
// frame by frame with a floor, the managers the sequences talk to (time, screens with the end
// screen, recording haptics and analytics, the camera rig with its dunk camera), a hoop 3 m up and
// 10 m ahead, and every level result recorded. The characters are the tests' own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/RecordingHaptics.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/CharacterRig.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/flow/TimeManager.h"
#include "game/publisher/AnalyticsService.h"
#include "game/save/SaveManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RigCourt.h"
#include "tests/support/ShippedData.h"

namespace test_support {

class SequenceCourt : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::World world{3};
    LogCapture quiet;
    engine::RecordingHaptics* haptics = nullptr;
    publisher::RecordingAnalytics* analytics = nullptr;
    engine::Camera* dunkCamera = nullptr;
    SC_EndScreen* endScreen = nullptr;
    SC_UIManager* ui = nullptr;
    engine::GameObject* hoop = nullptr;
    std::vector<bool> ends;  // every level result, won or lost, in order
    int owner = 0;           // groups the tests' own subscriptions
    SC_AbTestingManager::testing_modes savedMode = SC_AbTestingManager::testing_value;

    void SetUp() override {
        world.AddSystem<engine::Input>();
        SaveManager::NewContainer();
        LayRigCourt(world, 60.0f);

        engine::GameObject& screen = world.CreateGameObject("EndScreen");
        world.CreateGameObject("Parent", &screen.transform());
        endScreen = &screen.AddComponent<SC_EndScreen>();
        engine::GameObject& managers = world.CreateGameObject("Managers");
        managers.AddComponent<TimeManager>();
        ui = &managers.AddComponent<SC_UIManager>();
        auto recorder = std::make_unique<engine::RecordingHaptics>();
        haptics = recorder.get();
        managers.AddComponent<Haptic::HapticManager>(std::move(recorder));
        auto sink = std::make_unique<publisher::RecordingAnalytics>();
        analytics = sink.get();
        managers.AddComponent<Analytics::AnalyticsManager>(std::move(sink));
        CameraUtiles& rig = world.CreateGameObject("CameraRig").AddComponent<CameraUtiles>();
        dunkCamera = &world.CreateGameObject("StartDunkCamera").AddComponent<engine::Camera>();
        dunkCamera->transform().SetLocalPosition({3.0f, 2.0f, 8.0f});
        rig.startDunkCamera = engine::MakeHandle(dunkCamera);

        hoop = &world.CreateGameObject("Hoop");
        hoop->transform().SetLocalPosition({0.0f, 3.0f, 10.0f});
        SC_UIManager::OnUiEndGame.Subscribe([this](bool won) { ends.push_back(won); }, &owner);
    }
    void TearDown() override {
        SC_UIManager::OnUiEndGame.UnsubscribeOwner(&owner);
        SC_AbTestingManager::testing_value = savedMode;
    }

    void Frame() { world.Tick(kFrame); }
    float TimeScale() { return world.time().timeScale; }
    int Count(engine::HapticType type) const {
        int n = 0;
        for (engine::HapticType t : haptics->types()) n += t == type;
        return n;
    }
};

}  // namespace test_support
