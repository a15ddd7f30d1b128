// The shot from a circle, on the shipped player (its rig, animator, clips, tuning and ball) on the
// court of the end-of-run sequences: the pose and the slow motion stepped per physics step, the
// release at the shot clip's "ShotTime", the ball's flight to the hoop, the won level with the
// ball's copy dropped through the net (the level's ball from then on, watched by the shot camera)
// and the dance; a character gone before the release, a flight of no time and a missing ball.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Coroutine.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/Basketter.h"
#include "game/flow/GameConfig.h"
#include "game/flow/GameScenes.h"
#include "game/flow/TimeManager.h"
#include "game/player/Ball.h"
#include "game/player/DunkUitles.h"
#include "game/player/Player.h"
#include "tests/support/SequenceCourt.h"
#include "tests/support/ShippedData.h"

using namespace engine;

namespace {

const GameConfig& ShippedConfig() {
    static const GameConfig config = [] {
        GameConfig c;
        c.assets = test_support::ShippedData();
        c.headless = true;
        return c;
    }();
    return config;
}

// Records, at the start of every physics step (before the sequences resume in it), the step's
// length and the time scale the previous step left.
class StepProbe : public Component {
public:
    struct Step {
        float length;
        float scale;
    };
    std::vector<Step> steps;
    void FixedUpdate() override { steps.push_back({world().time().fixedDeltaTime, world().time().timeScale}); }
};

// Counts frames for as long as it runs: a sequence of the character that outlives it shows
// whether the character's sequences were stopped.
Co CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await NextFrame();
    }
}

class ShotSequence : public test_support::SequenceCourt {
protected:
    Player* shooter = nullptr;
    Camera* shotCamera = nullptr;

    void SetUp() override {
        SequenceCourt::SetUp();
        world.AddSystem<GameScenes>(world, ShippedConfig());
        shotCamera = &world.CreateGameObject("ShotCamera").AddComponent<Camera>();
        shotCamera->transform().SetLocalPosition({4.0f, 2.0f, 4.0f});
        // A flight time scale like the shipped rig's: slow at the release, full speed at the net.
        CameraUtiles::Instance->shotFieldOfViewRatioOverTime = AnimationCurve(
            {{0.0f, 0.35f}, {0.6f, 0.5f}, {1.0f, 1.0f}});
    }
    void TearDown() override {
        DunkUitles::OnShootTime.UnsubscribeOwner(&owner);
        SequenceCourt::TearDown();
    }

    // The shipped player at the origin, turned `heading` degrees off the hoop, holding its ball.
    Player& Spawn(float heading = 30.0f) {
        GameObject& root = GameScenes::Of(world)->builder().Instantiate("templates/player.json");
        root.transform().SetLocalRotation(Math::AngleAxis(heading, Math::Up));
        shooter = root.GetComponent<Player>();
        shooter->hoopPos = MakeHandle(*hoop);
        Frame();
        return *shooter;
    }
    GameObject* BallObject() const {
        Ball* b = Ball::Instance();
        return b ? &b->gameObject() : nullptr;
    }
    glm::vec3 HoopAt() const { return hoop->transform().position(); }
    // Frames until the level ends, at most `limit`; the number run.
    int FramesUntilTheEnd(int limit = 600) {
        int n = 0;
        while (ends.empty() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    int ErrorsSaying(const std::string& words) const {
        int n = 0;
        for (const std::string& e : quiet.errors) n += e.find(words) != std::string::npos;
        return n;
    }
};

TEST_F(ShotSequence, TheShotWinsOnceAndItsBallsCopyDropsThroughTheNetAsTheLevelsBall) {
    Player& p = Spawn();
    Ball* original = Ball::Instance();
    ASSERT_NE(original, nullptr);
    ASSERT_TRUE(p.hasBall);
    const Handle<GameObject> originalObject = MakeHandle(&original->gameObject());
    int shotStarts = 0;
    Basketter::OnShotStart.Subscribe([&] { ++shotStarts; }, &owner);
    int ticks = 0;
    const Coroutine other = p.StartCoroutine(CountFrames(&ticks));

    p.StartShootingAnimation();
    Basketter::OnShotStart.UnsubscribeOwner(&owner);
    EXPECT_EQ(shotStarts, 1);
    EXPECT_EQ(Count(HapticType::LightImpact), 1);
    EXPECT_FALSE(p.rig->mainCollider->enabled());
    EXPECT_FALSE(static_cast<bool>(p.DoAction)) << "the run stopped";
    const glm::vec3 toHoop = HoopAt() - p.transform().position();
    EXPECT_GT(glm::dot(p.transform().forward(), glm::normalize(glm::vec3(toHoop.x, 0.0f, toHoop.z))), 0.9999f);
    Animator& a = *p.animator();
    EXPECT_FLOAT_EQ(a.GetLayerWeight(p.dunkLayerIndex), 1.0f);
    // The top layer is the animator's first, its base, which always plays at full weight.
    EXPECT_FLOAT_EQ(a.GetLayerWeight(p.bottomPlayerLayerIndex), 0.0f);
    Frame();
    EXPECT_TRUE(a.IsInState(p.dunkLayerIndex, "StartShot"));
    EXPECT_LT(TimeScale(), 1.0f) << "slow motion";

    FramesUntilTheEnd();
    ASSERT_EQ(ends, std::vector<bool>{true}) << "a shot wins";
    // The end ran inside this frame's physics steps: the copy is where it was put, at the hoop,
    // and has taken the level's ball over; the original goes at the end of the frame.
    Ball* copy = Ball::Instance();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_LT(glm::distance(copy->transform().position(), HoopAt()), 0.3f);
    EXPECT_FALSE(originalObject) << "the original ball is destroyed";
    EXPECT_EQ(Ball::Instance(), copy) << "the original's end leaves the copy as the level's ball";
    EXPECT_FALSE(p.hasBall);
    EXPECT_EQ(copy->transform().parent(), nullptr) << "freed under the level container (none here: the root)";
    ASSERT_NE(copy->rigid.Get(), nullptr);
    EXPECT_FALSE(copy->rigid->isKinematic);
    EXPECT_TRUE(copy->collid->enabled());
    EXPECT_EQ(Count(HapticType::HeavyImpact), 1);
    EXPECT_FALSE(world.coroutines().IsRunning(other)) << "every sequence of the character stopped";
    const int ticksAtTheEnd = ticks;

    // The one-off push: down through the net and a little back toward the court.
    const glm::vec3 before = copy->transform().position();
    for (int i = 0; i < 10; ++i) Frame();
    const glm::vec3 after = copy->transform().position();
    EXPECT_LT(after.y, before.y - 0.5f);
    EXPECT_LT(after.z, before.z);
    EXPECT_EQ(ticks, ticksAtTheEnd);
    EXPECT_TRUE(a.IsInState(p.dunkLayerIndex, "Dance"));
    EXPECT_EQ(a.updateMode, Animator::UpdateMode::AnimatePhysics) << "the character animates on the physics steps";

    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(ends, std::vector<bool>{true}) << "won once";
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f) << "after the shot's slow motion and the camera's flight";
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, TimeManager::fixedDeltaTime);
}

// The slow motion writes the curve's scale at each physics step, over 0.6 s counted in those
// steps' lengths, which shrink with the scale it writes; a curve at 0 stops at the floor.
TEST_F(ShotSequence, TheSlowMotionFollowsItsCurveStepByStepAboveTheFloorThenEnds) {
    const AnimationCurve curves[] = {
        AnimationCurve({{0.0f, 1.0f}, {0.3f, 0.25f}, {1.0f, 1.0f}}),
        AnimationCurve({{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}),
    };
    // Without the rig, whose ball flight also writes the time scale from the release on.
    world.Destroy(CameraUtiles::Instance->gameObject());
    Frame();
    for (const AnimationCurve& curve : curves) {
        SCOPED_TRACE(curve.Evaluate(0.5f));
        Player& p = Spawn();
        p.slowMotionShotCurve = curve;
        StepProbe& probe = world.CreateGameObject("Probe").AddComponent<StepProbe>();
        Frame();
        probe.steps.clear();
        const auto floored = [&](float t) { return std::max(curve.Evaluate(t), Basketter::kSlowestTimeScale); };

        // Started between frames: the first step counted is the one due next, of 0.02 s.
        p.StartShootingAnimation();
        float elapsed = TimeManager::fixedDeltaTime;
        float scale = floored(elapsed / 0.6f);
        EXPECT_FLOAT_EQ(TimeScale(), scale);
        float slowest = scale;
        bool ended = false;
        std::size_t checked = 0;
        for (int frame = 0; frame < 600 && !ended; ++frame) {
            Frame();
            for (; checked < probe.steps.size() && !ended; ++checked) {
                const StepProbe::Step& s = probe.steps[checked];
                ASSERT_FLOAT_EQ(s.scale, scale) << "step " << checked;
                ASSERT_FLOAT_EQ(s.length, TimeManager::fixedDeltaTime * scale) << "step " << checked;
                if (elapsed >= 0.6f) {
                    ended = true;  // this step puts the time scale back
                } else {
                    elapsed += s.length;
                    scale = floored(elapsed / 0.6f);
                    slowest = std::min(slowest, scale);
                }
            }
        }
        ASSERT_TRUE(ended);
        Frame();
        EXPECT_FLOAT_EQ(probe.steps.back().scale, 1.0f) << "back to full speed after 0.6 s";
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        EXPECT_GE(slowest, Basketter::kSlowestTimeScale);
        // Down to the curve's lowest, or to the floor: within what the steps' spacing leaves.
        EXPECT_NEAR(slowest,
                    std::max(std::min(curve.Evaluate(0.3f), curve.Evaluate(0.5f)), Basketter::kSlowestTimeScale),
                    0.005f);
        world.Destroy(p.gameObject());
        world.Destroy(probe.gameObject());
        Frame();
    }
}

// The ball is held up in both hands, no longer dribbled, until the shot clip's release; the
// release comes inside the 0.6 s of slow motion, and the flight rises to the hoop from there.
TEST_F(ShotSequence, TheBallLeavesTheHandsOnlyAtTheShotClipsReleaseWithinTheSlowMotion) {
    Player& p = Spawn(0.0f);
    Ball* ball = Ball::Instance();
    ASSERT_NE(ball, nullptr);
    int releases = 0;
    double releasedAt = -1.0;
    float scaleAtRelease = 0.0f;
    glm::vec3 ballAtRelease{0.0f};
    DunkUitles::OnShootTime.Subscribe(
        [&] {
            ++releases;
            releasedAt = world.time().time;
            ballAtRelease = ball->transform().position();
        },
        &owner);
    const double shotAt = world.time().time;
    p.StartShootingAnimation();
    EXPECT_FALSE(ball->animator.Get()->enabled()) << "no dribble in the shot";
    const std::vector<engine::Transform*>& hands = p.rig->listHand;
    for (int i = 0; i < 300 && releases == 0; ++i) {
        // Before the release the ball rides with the body, between the palms once a pose has
        // placed them.
        ASSERT_EQ(ball->transform().parent(), &p.transform());
        if (i > 0) {
            const glm::vec3 palms = (hands[0]->position() + hands[1]->position()) * 0.5f;
            ASSERT_LT(glm::distance(ball->transform().position(), palms), 0.3f) << "frame " << i;
        }
        // The scale the frame of the release starts with (the rig's flight writes its own at once).
        scaleAtRelease = TimeScale();
        Frame();
    }
    ASSERT_EQ(releases, 1) << "the shot clip releases the ball";
    EXPECT_LT(releasedAt - shotAt, 0.6) << "inside the shot's slow motion";
    EXPECT_LT(scaleAtRelease, 1.0f);
    EXPECT_TRUE(ends.empty());

    // The flight: up over the straight line, closer to the hoop step after step, at the hoop in the end.
    float lastDistance = glm::distance(ballAtRelease, HoopAt());
    float highest = ballAtRelease.y;
    for (int i = 0; i < 600 && ends.empty(); ++i) {
        Frame();
        if (!ends.empty()) break;
        const float d = glm::distance(ball->transform().position(), HoopAt());
        EXPECT_LE(d, lastDistance + 1e-4f) << "frame " << i;
        lastDistance = d;
        highest = std::max(highest, ball->transform().position().y);
    }
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_GT(highest, HoopAt().y) << "the ball arcs above the rim on its way";
}

// A level rebuilt while the shot waits for its release takes the character with it: the release
// of a later clip, or a stray one, must not reach it.
TEST_F(ShotSequence, ACharacterGoneBeforeTheReleaseIsNeverCalled) {
    const std::size_t listeners = DunkUitles::OnShootTime.subscriberCount();
    {
        Player& p = Spawn();
        p.StartShootingAnimation();
        EXPECT_EQ(DunkUitles::OnShootTime.subscriberCount(), listeners + 1) << "the shot waits for its release";
        Frame();
        world.Destroy(p.gameObject());
        Frame();
        DunkUitles::OnShootTime.Raise();
        for (int i = 0; i < 120; ++i) Frame();
        EXPECT_TRUE(ends.empty());
        EXPECT_EQ(DunkUitles::OnShootTime.subscriberCount(), listeners);
    }
    // Gone during a frame, as a level rebuild does it: the character's memory lasts until the frame
    // ends, and it must have stopped listening at its destruction.
    struct Rebuild : Component {
        GameObject* victim = nullptr;
        std::size_t listenersAfter = 0;
        void Update() override {
            if (!victim) return;
            world().DestroyImmediate(*victim);
            victim = nullptr;
            listenersAfter = DunkUitles::OnShootTime.subscriberCount();
            DunkUitles::OnShootTime.Raise();
        }
    };
    Player& p = Spawn();
    p.StartShootingAnimation();
    Rebuild& rebuild = world.CreateGameObject("Rebuild").AddComponent<Rebuild>();
    Frame();
    rebuild.victim = &p.gameObject();
    Frame();
    EXPECT_EQ(rebuild.listenersAfter, listeners);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_TRUE(ends.empty());
}

// A flight of no time (or less) lands at once at the hoop: no division by zero on the way.
TEST_F(ShotSequence, AFlightOfNoTimeLandsAtOnce) {
    for (const float time : {0.0f, -1.0f}) {
        SCOPED_TRACE(time);
        Player& p = Spawn();
        p.shootTransitionTime = time;
        int releases = 0;
        DunkUitles::OnShootTime.Subscribe([&] { ++releases; }, &owner);
        p.StartShootingAnimation();
        for (int i = 0; i < 300 && releases == 0; ++i) Frame();
        DunkUitles::OnShootTime.UnsubscribeOwner(&owner);
        ASSERT_EQ(releases, 1);
        // The release came from this frame's animation; the ball is at the hoop by the next step.
        FramesUntilTheEnd(3);
        ASSERT_EQ(ends, std::vector<bool>{true});
        const glm::vec3 at = Ball::Instance()->transform().position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_LT(glm::distance(at, HoopAt()), 0.3f);
        for (int i = 0; i < 60; ++i) Frame();
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        world.Destroy(p.gameObject());
        if (GameObject* b = BallObject()) world.Destroy(*b);
        Frame();
        ends.clear();
    }
}

// With no ball to throw (none in the level, or none in the hands) the shot still wins, says so
// once, and dances.
TEST_F(ShotSequence, AShotWithoutABallStillWinsAndSaysSoOnce) {
    for (const bool ballInTheLevel : {false, true}) {
        SCOPED_TRACE(ballInTheLevel);
        Player& p = Spawn();
        if (ballInTheLevel) {
            p.DropBall();  // on the court, not in the hands
        } else {
            world.Destroy(*BallObject());
            Frame();
            ASSERT_EQ(Ball::Instance(), nullptr);
        }
        Ball* lying = Ball::Instance();
        quiet.errors.clear();
        p.StartShootingAnimation();
        FramesUntilTheEnd();
        EXPECT_EQ(ends, std::vector<bool>{true});
        EXPECT_EQ(ErrorsSaying("no ball to throw"), 1);
        EXPECT_EQ(Ball::Instance(), lying) << "the ball on the court is left alone";
        if (lying) EXPECT_GT(glm::distance(lying->transform().position(), HoopAt()), 2.0f) << "not thrown";
        // Past the rig's flight too, which still runs from the release, ball or not.
        for (int i = 0; i < 300; ++i) Frame();
        EXPECT_TRUE(p.animator()->IsInState(p.dunkLayerIndex, "Dance"));
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        EXPECT_EQ(Count(HapticType::HeavyImpact), 1);
        world.Destroy(p.gameObject());
        if (GameObject* b = BallObject()) world.Destroy(*b);
        Frame();
        ends.clear();
        haptics->Clear();
    }
}

// The shot camera watches the level's ball: the original while it flies, then its copy as it drops.
TEST_F(ShotSequence, TheShotCameraWatchesTheCopyOnceTheOriginalIsGone) {
    Player& p = Spawn();
    int releases = 0;
    DunkUitles::OnShootTime.Subscribe([&] { ++releases; }, &owner);
    p.StartShootingAnimation();
    EXPECT_TRUE(shotCamera->enabled());
    for (int i = 0; i < 300 && releases == 0; ++i) Frame();
    ASSERT_EQ(releases, 1);
    // Without the rig's flight, which ends in a shake that holds the camera still, the camera
    // goes on tracking after the ball's end.
    CameraUtiles::Instance->StopAllCoroutines();
    FramesUntilTheEnd();
    ASSERT_EQ(ends, std::vector<bool>{true});
    for (int i = 0; i < 20; ++i) Frame();
    Ball* copy = Ball::Instance();
    ASSERT_NE(copy, nullptr);
    EXPECT_LT(copy->transform().position().y, HoopAt().y - 0.5f) << "dropped through the net";
    const glm::vec3 toBall = glm::normalize(copy->transform().position() - shotCamera->transform().position());
    EXPECT_GT(glm::dot(shotCamera->transform().forward(), toBall), 0.9999f);
}

}  // namespace
