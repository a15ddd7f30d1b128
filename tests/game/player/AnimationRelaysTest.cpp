// The relays on the character rig turning the shipped animator's clip events into the game's
// events and the rebound sound, played through the animator (not by calling the relays), and
// the trigger relay handing on what enters its volume.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterRig.h"
#include "game/flow/LevelManager.h"
#include "game/player/DiveUtils.h"
#include "game/player/DunkUitles.h"
#include "game/player/OnTriggerEvent.h"
#include "game/save/SaveManager.h"
#include "game/services/SoundManager.h"
#include "tests/support/RigCourt.h"
#include "tests/support/ShippedData.h"

using engine::GameObject;

namespace {

// Plays the animator's clips on spawned characters and watches what comes out: counters connected
// to the dunk, shot and dive events, the plays noted by a recording audio backend, and a list of
// colliders for the trigger relay. SetUp lays the court and the sound services in a fresh world,
// and Run moves time on. Dunk and shot events belong to the class while a dive's end belongs to
// one character, which is why that test spawns two. The captured log shows whether a clip event
// found no receiver.
constexpr float kFrame = 1.0f / 60.0f;

// What is logged at warning level or above, where an unreceived clip event is named.
struct Warnings {
    std::vector<std::string> lines;
    // Declared after lines because members are built in order: the sink may write to lines as soon
    // as it is set.
    engine::Log::Sink previous = engine::Log::SetSink([this](engine::Log::Level level, std::string_view message) {
        // Copies the text, since a string_view need not stay valid after the call.
        if (level >= engine::Log::Level::Warning) lines.emplace_back(message);
    });
    Warnings() = default;
    // The sink holds this object's address, so a copy would collect nothing and would restore the
    // previous sink a second time.
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;
    ~Warnings() { engine::Log::SetSink(std::move(previous)); }
};

class Relays : public ::testing::Test {
protected:
    void SetUp() override {
        SaveManager::saveContainer.settings = SaveContainer::Settings{};
        // The flag is static and shared by all tests of the program, so it is cleared both before
        // and after each one.
        LevelManager::IsInGame = false;
        auto backend = std::make_unique<engine::RecordingAudioBackend>(64);
        // Taken before the move, which leaves backend empty. The audio system then owns the
        // object, so recorder is valid only while world lives.
        recorder = backend.get();
        world.AddSystem<engine::AudioSystem>(std::move(backend));
        SoundSettings sounds;
        // "Rebound" is the name of the effect, "bounce" that of its clip; Rebounds() counts by the
        // clip's name.
        sounds.Li_SoundEffects = {{"Rebound", std::make_shared<const engine::AudioClip>(
                                                  "bounce", std::vector<std::int16_t>(100, 0), 1000, 1)}};
        SoundManager::Create(world.CreateGameObject("Services"), sounds);
        test_support::LayRigCourt(world, 30.0f);
    }
    void TearDown() override { LevelManager::IsInGame = false; }

    CharacterRig& Spawn(glm::vec3 at) { return test_support::SpawnRig(world, at); }
    void Run(float seconds) {
        // Rounds to the nearest frame: 0.5 s is 30 ticks, and less than half a frame is none.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) world.Tick(kFrame);
    }
    // Plays a whole-body clip of the dunk layer from its trigger.
    static void PlayDunkLayer(CharacterRig& rig, const char* trigger) {
        rig.animator->SetLayerWeight(rig.animator->GetLayerIndex("Dunk"), 1.0f);
        rig.animator->SetTrigger(trigger);
    }
    int Rebounds() const {
        int n = 0;
        for (const engine::PlayRecord& p : recorder->plays()) n += p.clip == "bounce";
        return n;
    }

    // Stands before world so that it is built first and destroyed last, which also catches
    // warnings from the world's teardown.
    Warnings log;
    engine::World world;
    engine::RecordingAudioBackend* recorder = nullptr;
};

TEST_F(Relays, TheDunkShotAndDiveClipsRaiseTheirEventsOnceAtTheirMoment) {
    CharacterRig& diver = Spawn({0.0f, 0.0f, 0.0f});
    CharacterRig& other = Spawn({4.0f, 0.0f, 0.0f});
    ASSERT_NE(diver.gameObject().GetComponent<DunkUitles>(), nullptr) << "the relays sit beside the animator";
    int dunks = 0, shots = 0, diverEnds = 0, otherEnds = 0;
    engine::Connection dunk = DunkUitles::OnDunkTime.Connect([&] { ++dunks; });
    engine::Connection shot = DunkUitles::OnShootTime.Connect([&] { ++shots; });
    // Connected on each character's own component, unlike the two above, so that a dive heard by
    // the wrong one shows up in otherEnds.
    engine::Connection diverEnd = diver.gameObject().GetComponent<DiveUtils>()->OnDiveEnd.Connect([&] { ++diverEnds; });
    engine::Connection otherEnd = other.gameObject().GetComponent<DiveUtils>()->OnDiveEnd.Connect([&] { ++otherEnds; });
    Run(0.2f);

    PlayDunkLayer(diver, "StartDunk");
    Run(0.5f);
    EXPECT_EQ(dunks, 0) << "the dunk moment comes near the end of the jump";
    // Brings the total to 2 s: none by 0.5 s and exactly one by now means the event came late and
    // did not repeat.
    Run(1.5f);
    EXPECT_EQ(dunks, 1);
    EXPECT_EQ(shots, 0);

    PlayDunkLayer(other, "StartShot");
    Run(1.0f);
    EXPECT_EQ(shots, 1) << "any character's release is heard class-wide";
    EXPECT_EQ(dunks, 1);

    PlayDunkLayer(diver, "Dive");
    Run(1.5f);
    EXPECT_EQ(diverEnds, 1);
    EXPECT_EQ(otherEnds, 0) << "a dive's end is its own character's only";
    for (const std::string& line : log.lines) EXPECT_EQ(line.find("no receiver"), std::string::npos) << line;
}

TEST_F(Relays, TheDribbleReboundSoundsOnlyWhileALevelIsPlayed) {
    CharacterRig& rig = Spawn({0.0f, 0.0f, 0.0f});
    rig.animator->SetBool("hasBall", true);
    Run(1.0f);
    // The dribble is already running here, so the silence comes from IsInGame and not from a
    // missing clip.
    EXPECT_EQ(Rebounds(), 0) << "on the start screen the dribble is silent";

    LevelManager::IsInGame = true;
    Run(1.0f);
    // The recorder never forgets a play, so this total is the mark that the last check compares
    // with.
    const int played = Rebounds();
    // One second holds two half-second bounces, or three when one falls on each end of the span.
    EXPECT_GE(played, 2) << "one a bounce of the half-second dribble";
    EXPECT_LE(played, 3);
    for (const engine::PlayRecord& p : recorder->plays()) {
        EXPECT_FLOAT_EQ(p.volume, DunkUitles::kReboundVolume);
        EXPECT_GE(p.pitch, 0.6f);
        EXPECT_LE(p.pitch, 1.0f);
    }

    LevelManager::IsInGame = false;  // the level has ended
    Run(1.0f);
    EXPECT_EQ(Rebounds(), played);
    for (const std::string& line : log.lines) EXPECT_EQ(line.find("no receiver"), std::string::npos) << line;
}

TEST_F(Relays, TheTriggerRelayHandsOnTheColliderThatEntersItsVolume) {
    GameObject& volume = world.CreateGameObject("Body");
    volume.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    volume.AddComponent<engine::Rigidbody>().isKinematic = true;
    volume.AddComponent<engine::SphereCollider>(0.5f).isTrigger = true;
    OnTriggerEvent& relay = volume.AddComponent<OnTriggerEvent>();
    GameObject& visitor = world.CreateGameObject("Visitor");
    visitor.tag = "Player";
    // The centres are 5 apart and the radii add up to 0.5 + 0.3 = 0.8, so nothing touches yet. The
    // later move to 0.2 makes them overlap.
    visitor.transform().SetLocalPosition({0.0f, 1.0f, -5.0f});
    visitor.AddComponent<engine::Rigidbody>().isKinematic = true;
    engine::Collider& visitorCollider = visitor.AddComponent<engine::SphereCollider>(0.3f);
    std::vector<engine::Collider*> entered;
    engine::Connection c = relay.OnTriggerEnterEvent.Connect(
        [&](engine::Collider& other) { entered.push_back(&other); });
    Run(0.1f);
    EXPECT_TRUE(entered.empty());
    visitor.transform().SetLocalPosition({0.0f, 1.0f, 0.2f});
    // Six ticks with the overlap lasting, so an event raised on every frame of contact would give
    // more than one entry.
    Run(0.1f);
    ASSERT_EQ(entered.size(), 1u) << "once, as the overlap begins";
    EXPECT_EQ(entered[0], &visitorCollider);
}

}  // namespace
