// The basketball character on the rig in a real world, stepped frame by frame: the run ramps
// against their rule, steering, the clamp to the level's bounds, the animator's layers and bools,
// the ragdoll and back, the mode action, the hoop trigger and the lifecycle subscriptions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/data/ComponentRegistry.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Assets.h"
#include "engine/render/ParticleSystem.h"
#include "game/characters/Basketter.h"
#include "game/characters/SequenceTuning.h"
#include "game/flow/GameManager.h"
#include "game/player/Ball.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Files.h"
#include "tests/support/GameDataSession.h"
#include "tests/support/RigCourt.h"
#include "tests/support/ShippedData.h"

using namespace engine;
using test_support::ShippedData;

namespace {

// Spawns a character on the shared rig in a small bounded court, steps it at sixty frames per
// second and compares speed, position, animator state and physics bodies with values worked out
// from the tuning. Court lends its bounds to Basketter through a static pointer, so it has to be
// in place before the character's first frame, when the bounds are read. The tests then set a
// mode, start a ramp coroutine or call a method directly, and check the outcome. GameManager's
// events are static too and outlive each world, so what subscribes to them must also leave.
constexpr float kFrame = 1.0f / 60.0f;

// Counts the dunks the hoop trigger starts, and begins one the way the dunk sequence will.
class DunkCounter : public Basketter {
public:
    int dunks = 0;
    // Replaces the real sequence, so it has to raise the dunk flag itself; a count alone would
    // leave nothing to tell the trigger handler that a dunk is under way.
    void StartDunk() override {
        ++dunks;
        SetOnDunk(true);
    }
};

struct Court {
    World world;
    // Centre first, then full size: z is 10 plus or minus 10. By the same rule y spans -2 to 2,
    // which the clamp test exceeds with a height of 3 to show that y stays free.
    Bounds bounds{{0.0f, 0.0f, 10.0f}, {6.0f, 4.0f, 20.0f}};  // x -3..3, z 0..20
    Court() {
        test_support::LayRigCourt(world, 60.0f);
        Basketter::levelBoundsSource = &bounds;
    }
    // Runs before the members are destroyed. The bounds go first and the world with its characters
    // after them, so the static pointer must already be null by then, and the next test starts
    // without a stale address.
    ~Court() { Basketter::levelBoundsSource = nullptr; }

    // A character on the rig, woken with its run particles in place, started by one frame.
    template <class T = Basketter>
    T& Spawn(glm::vec3 at) {
        GameObject& root = world.Instantiate(CharacterRig::TemplateName);
        root.transform().SetLocalPosition(at);
        // Held inactive while it is put together, so that the component wakes only at
        // SetActive(true), with runParticles already assigned. Its full dust lifetime, 0.8, is
        // then available as the value the run ramps scale.
        root.SetActive(false);
        GameObject& dust = world.CreateGameObject("RunDust", &root.transform());
        ParticleSystem& particles = dust.AddComponent<ParticleSystem>();
        particles.main.startLifetime = 0.8f;
        // Silent until told to play, so a playing system later proves that StartRunning started
        // it.
        particles.main.playOnAwake = false;
        T& b = root.AddComponent<T>();
        b.runParticles = MakeHandle(particles);
        root.SetActive(true);
        // The component starts in this frame and reads the level bounds, so a change to the
        // court's bounds after Spawn returns no longer affects this character.
        world.Tick(kFrame);
        return b;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(kFrame);
    }
};

// Dereferences the handle without a check, so it is meant for characters from Spawn, which fills
// runParticles.
ParticleSystem& Dust(const Basketter& b) { return *b.runParticles.Get(); }

TEST(Basketter, RunRampsUpAndDownOverTheAccelerationTimeFromAnySpeed) {
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    b.maxSpeed = 6.0f;
    b.accelerationTime = 0.5f;  // 30 frames
    EXPECT_FLOAT_EQ(b.runParticlesStartLifetimeValue, 0.8f);

    // The ramp's first step runs as it is started, with the frame's time: after n more frames
    // the elapsed time is (n + 1) frames.
    b.StartCoroutine(b.StartRunning());
    EXPECT_TRUE(b.animator()->GetBool("isRunning"));
    EXPECT_TRUE(Dust(b).isPlaying());
    struct Case {
        int frames;
        float fraction;
    };
    int at = 0;
    // Frame counts are totals since the ramp began, not steps between cases. After 14 frames, 15
    // steps of 30 have run, giving speed 3 and dust lifetime 0.4; the case at 40 checks that both
    // hold at full once the ramp is over.
    for (const Case c : {Case{0, 1.0f / 30}, {8, 9.0f / 30}, {14, 0.5f}, {28, 29.0f / 30}, {29, 1.0f}, {40, 1.0f}}) {
        court.Frames(c.frames - at);
        at = c.frames;
        EXPECT_NEAR(b.speed, 6.0f * c.fraction, 1e-4f) << "after " << c.frames << " frames";
        EXPECT_NEAR(Dust(b).main.startLifetime, 0.8f * c.fraction, 1e-4f) << "after " << c.frames << " frames";
    }

    // From half speed the ramp down still takes the whole time: half-way it is at a quarter.
    b.speed = 3.0f;
    // The first step down also runs at once, so 14 more frames make 15 of 30 and leave 1.5, and 28
    // make 29 of 30 and leave 0.1. The thirtieth step reaches zero.
    b.StartCoroutine(b.StopRunning());
    EXPECT_FALSE(b.animator()->GetBool("isRunning"));
    court.Frames(14);
    EXPECT_NEAR(b.speed, 3.0f * 0.5f, 1e-4f);
    court.Frames(14);
    EXPECT_NEAR(b.speed, 3.0f / 30, 1e-4f) << "one frame short of the ramp time it is not yet still";
    court.Frames(1);
    EXPECT_FLOAT_EQ(b.speed, 0.0f);
    EXPECT_FLOAT_EQ(Dust(b).main.startLifetime, 0.0f);
    // One more frame lets the coroutine run on past its last ramp step to the code that stops the
    // dust.
    court.Frames(1);
    EXPECT_FALSE(Dust(b).isEmitting()) << "the dust stops once the ramp is over";
}

TEST(Basketter, RunsForwardOnTheFloorInTheRunningMode) {
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    b.SetModeInGame();
    // Set by hand instead of through StartRunning, so there is no ramp to allow for: 60 frames at
    // 4 units per second cover 4 units, from z 2 to 6.
    b.speed = 4.0f;
    court.Frames(60);
    const glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.z, 2.0f + 4.0f, 0.1f) << "a second at 4 units per second along +z";
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 0.1f) << "the fall speed keeps it on the floor, not under it";

    // No speed, no forward move.
    b.speed = 0.0f;
    court.Frames(10);
    EXPECT_NEAR(b.transform().position().z, p.z, 1e-3f);
    // Compared exactly and with y included: at no speed the vector carries no fall step either.
    EXPECT_EQ(b.deplacement, glm::vec3(0.0f));
}

TEST(Basketter, ASteadyRunningAndSteeringFrameAllocatesNothing) {
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    b.SetModeInGame();
    b.StartCoroutine(b.StartRunning());
    b.direction = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
    // Past the ramp, and long enough for the dust to reach its steady count of particles.
    court.Frames(120);
    EXPECT_EQ(test_support::AllocationsDuring([&] {
                  for (int i = 0; i < 20; ++i) {
                      // The warm-up has already turned the character onto its course. Switching
                      // sides every frame keeps the steering at work, where a fixed direction
                      // would measure little more than a straight run.
                      b.direction = i % 2 ? glm::vec3(-1.0f, 0.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 1.0f);
                      court.Frames(1);
                  }
              }),
              0);
}

TEST(Basketter, TurnsTowardTheDirectionWithTheSignOfItsSide) {
    struct Case {
        const char* name;
        glm::vec3 direction;
        float off;   // degrees between forward (+z) and the direction
        float sign;  // + to the right (+x), - to the left
    };
    // Only the angle of the direction counts, not its length: (-3, 0, 3) is 45 degrees to the
    // left. A zero direction has no angle at all and must leave the heading alone.
    for (const Case& c : {Case{"ahead", {0, 0, 1}, 0.0f, 0.0f},
                          {"right", {1, 0, 0}, 90.0f, 1.0f},
                          {"left", {-1, 0, 0}, 90.0f, -1.0f},
                          {"ahead-left, not normalised", {-3, 0, 3}, 45.0f, -1.0f},
                          {"slightly right", {0.1f, 0, 1}, std::atan2(0.1f, 1.0f) * Math::Rad2Deg, 1.0f},
                          {"none", {0, 0, 0}, 0.0f, 0.0f}}) {
        Court court;
        Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
        b.rotationSpeed = 1.5f;
        b.SetModeInGame();
        b.direction = c.direction;
        const float yaw0 = b.transform().eulerAngles().y;
        court.Frames(1);
        // One frame turns by the offset times rotationSpeed, raised to the power 1 minus the frame
        // time. For 90 degrees that is 135 to the power 59/60, about 124.4, so a single frame can
        // swing past the direction and later frames bring it back.
        const float expected = c.off > 0.0f ? c.sign * std::pow(c.off * 1.5f, 1.0f - kFrame) : 0.0f;
        EXPECT_NEAR(b.angle, expected, 1e-2f) << c.name;
        // DeltaAngle gives the signed short way round, so a left turn that reads as a yaw of about
        // 235.6 still compares as -124.4.
        EXPECT_NEAR(Math::DeltaAngle(yaw0, b.transform().eulerAngles().y), expected, 1e-2f) << c.name;
    }

    // Held on course, it comes round to the direction and stays there.
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    b.SetModeInGame();
    b.direction = {-1.0f, 0.0f, 0.0f};
    court.Frames(90);
    EXPECT_GT(glm::dot(b.transform().forward(), b.direction), 0.99f);
}

TEST(Basketter, StaysInsideTheLevelBoundsInEveryModeButYIsFree) {
    struct Case {
        glm::vec3 placed;
        glm::vec3 clamped;
    };
    // Covers each side of x and z, a corner where both are clamped at once, and a point inside
    // that must not be moved.
    for (const Case& c : {Case{{5, 3, 10}, {3, 3, 10}},
                          {{-4, 0, 5}, {-3, 0, 5}},
                          {{1, 0, 25}, {1, 0, 20}},
                          {{1, 2, -2}, {1, 2, 0}},
                          {{9, 0, -9}, {3, 0, 0}},
                          {{2, 0, 4}, {2, 0, 4}}}) {
        Court court;
        Basketter& b = court.Spawn({0.0f, 0.0f, 10.0f});
        // The empty mode: nothing moves it but the clamp.
        b.transform().SetPosition(c.placed);
        court.Frames(1);
        const glm::vec3 p = b.transform().position();
        EXPECT_NEAR(p.x, c.clamped.x, 1e-4f);
        EXPECT_NEAR(p.y, c.clamped.y, 1e-4f) << "y is never clamped";
        EXPECT_NEAR(p.z, c.clamped.z, 1e-4f);
    }

    // Driven hard at the side wall and the far end, it never leaves the court.
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 10.0f});
    b.SetModeInGame();
    b.speed = 8.0f;
    b.direction = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
    // Along the diagonal, 8 units per second is about 5.7 on each axis. Three seconds are
    // therefore enough to reach both the side wall, 3 away, and the far end, 10 away, and to go on
    // pushing. The check runs every frame, since a brief step outside would not show in the final
    // position.
    for (int i = 0; i < 180; ++i) {
        court.Frames(1);
        const glm::vec3 p = b.transform().position();
        ASSERT_LE(p.x, 3.0f + 1e-4f) << "frame " << i;
        ASSERT_LE(p.z, 20.0f + 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(b.transform().position().x, 3.0f, 1e-3f);

    // The bounds are read once, at start: a later level's bounds do not reach this character.
    court.bounds = Bounds({0.0f, 0.0f, 0.0f}, {100.0f, 4.0f, 100.0f});
    b.transform().SetPosition({6.0f, 0.0f, 10.0f});
    court.Frames(1);
    EXPECT_NEAR(b.transform().position().x, 3.0f, 1e-3f);
}

TEST(Basketter, FindsItsLayersAndDrivesTheAnimatorLayersAndBools) {
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    Animator& a = *b.animator();
    EXPECT_EQ(b.TopPlayerLayerIndex, a.GetLayerIndex("TopPlayer"));
    EXPECT_EQ(b.bottomPlayerLayerIndex, a.GetLayerIndex("BottomPlayer"));
    EXPECT_EQ(b.ballLayerIndex, a.GetLayerIndex("BallBounds"));
    EXPECT_EQ(b.dunkLayerIndex, a.GetLayerIndex("Dunk"));
    // The comparisons above would also pass if a name were missing and both sides held the same
    // not-found value, so the indices are checked to be real ones.
    for (int i : {b.TopPlayerLayerIndex, b.bottomPlayerLayerIndex, b.ballLayerIndex, b.dunkLayerIndex}) EXPECT_GE(i, 0);
    EXPECT_EQ(a.layerCount(), 4);

    // Every layer over the base goes to 0 (the animator holds its base layer at 1).
    b.DisableAllAnimationLayer();
    for (int i = 1; i < a.layerCount(); ++i) EXPECT_FLOAT_EQ(a.GetLayerWeight(i), 0.0f) << i;
    b.SetLayerWeight(b.dunkLayerIndex, 0.5f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(b.dunkLayerIndex), 0.5f);
    b.ActiveAllAnimationLayer();
    for (int i = 0; i < a.layerCount(); ++i) EXPECT_FLOAT_EQ(a.GetLayerWeight(i), 1.0f) << i;

    // The ball: the level's one, taken and ridden under the character, then dropped; dropping
    // with none held is harmless.
    Ball& ball = court.world.CreateGameObject("Ball").AddComponent<Ball>();
    // The ball was created after the character had started, so TakeBall has to find it at the time
    // of the call.
    b.TakeBall();
    EXPECT_TRUE(b.hasBall);
    EXPECT_TRUE(a.GetBool("hasBall"));
    EXPECT_EQ(b.ball.Get(), &ball);
    EXPECT_EQ(ball.transform().parent(), &b.transform());
    b.DropBall();
    EXPECT_FALSE(b.hasBall);
    EXPECT_FALSE(a.GetBool("hasBall"));
    EXPECT_EQ(b.ball.Get(), nullptr);
    EXPECT_EQ(ball.transform().parent(), nullptr) << "no level container: the scene's root";
    b.DropBall();
    EXPECT_FALSE(b.hasBall);
}

TEST(Basketter, FallsAsARagdollPushedForwardAndComesBackAnimated) {
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    CharacterRig& rig = *b.rig.Get();
    ASSERT_EQ(&rig, b.GetComponent<CharacterRig>()) << "the body is the rig on the same object";
    // Starts the dust, so that finding it stopped after the fall means something.
    b.StartCoroutine(b.StartRunning());
    court.Frames(2);

    b.EnableDollMode();
    EXPECT_TRUE(rig.isRagdoll());
    // The two states are opposites. A ragdoll has free limb bodies, limb colliders on, and the
    // main collider and animator off; the animated state reverses each of these. A switch that
    // missed one would leave physics and animation both acting on the body.
    for (Rigidbody* body : rig.listRigid) EXPECT_FALSE(body->isKinematic);
    for (Collider* c : rig.listCollider) EXPECT_TRUE(c->enabled());
    EXPECT_FALSE(rig.mainCollider->enabled());
    EXPECT_FALSE(rig.animator->enabled());
    EXPECT_FALSE(Dust(b).isEmitting());
    // The push shows up as velocity only after physics has stepped, hence the frames before
    // measuring.
    court.Frames(3);
    float forward = 0.0f;
    for (Rigidbody* body : rig.listRigid) forward += glm::dot(body->velocity(), b.transform().forward());
    // Averaged over the bodies, because single limbs may swing backwards while the whole falls
    // forward.
    EXPECT_GT(forward / static_cast<float>(rig.listRigid.size()), 0.05f) << "the fall is pushed along forward";

    b.EnableAnimationMode();
    EXPECT_FALSE(rig.isRagdoll());
    for (Rigidbody* body : rig.listRigid) EXPECT_TRUE(body->isKinematic);
    for (Collider* c : rig.listCollider) EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(rig.mainCollider->enabled());
    EXPECT_TRUE(rig.animator->enabled());

    // Through the addCoin form too.
    b.EnableDollMode(true);
    EXPECT_TRUE(rig.isRagdoll());
}

TEST(Basketter, ResetPinsTheHandsRestartsTheGameAndTakesTheBall) {
    Court court;
    Ball& ball = court.world.CreateGameObject("Ball").AddComponent<Ball>();
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    // Puts the character in a state the reset has to undo: limp, turned to face +x, and with no
    // direction. Direction can become +x again only if the start logic runs after the turn.
    b.EnableDollMode();
    b.transform().SetRotation(Math::Euler(0.0f, 90.0f, 0.0f));
    b.direction = {0.0f, 0.0f, 0.0f};
    int starts = 0;
    int owner = 0;
    // The address of a local serves as the subscription's key. The event is static and the lambda
    // refers to a local counter, so it has to be unsubscribed before this test returns.
    GameManager::OnGameStart.Subscribe([&] { ++starts; }, &owner);
    b.ResetBasketter();
    GameManager::OnGameStart.UnsubscribeOwner(&owner);

    for (Transform* hand : b.rig.Get()->listHand) {
        const Rigidbody& body = *hand->gameObject().GetComponent<Rigidbody>();
        EXPECT_FLOAT_EQ(body.mass, b.handPinMass);
        EXPECT_EQ(body.constraints, RigidbodyConstraints::FreezePosition);
        EXPECT_TRUE(body.isKinematic);
        EXPECT_FALSE(body.useGravity);
    }
    EXPECT_FALSE(b.rig.Get()->isRagdoll());
    EXPECT_EQ(starts, 1);
    EXPECT_GT(glm::dot(b.direction, glm::vec3(1, 0, 0)), 0.999f) << "its own StartBasketter ran again";
    EXPECT_TRUE(b.hasBall);
    EXPECT_EQ(b.ball.Get(), &ball);
}

TEST(Basketter, ModeActionSwapsBetweenVoidRunningAndDive) {
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    EXPECT_FALSE(b.DoAction) << "empty after creation";

    b.SetModeInGame();
    ASSERT_TRUE(b.DoAction);
    EXPECT_TRUE(b.charaControl()->enabled());
    b.speed = 3.0f;
    court.Frames(30);
    // Thirty frames are half a second: 2 + 3 * 0.5 = 3.5.
    EXPECT_NEAR(b.transform().position().z, 3.5f, 0.05f);

    // A game stop empties the mode and leaves the controller off.
    GameManager::OnGameStop.Raise();
    EXPECT_FALSE(b.DoAction);
    EXPECT_FALSE(b.charaControl()->enabled());
    const glm::vec3 stopped = b.transform().position();
    court.Frames(10);
    EXPECT_NEAR(glm::distance(b.transform().position(), stopped), 0.0f, 1e-4f);

    // The dive rises and moves forward (the controller is back on, as the opponent's rush leaves it).
    b.charaControl()->SetEnabled(true);
    b.diveLiftSpeed = 1.2f;
    // Gets the dust going and the speed up from zero before the dive, so the later check that the
    // dive stops the dust has something to stop.
    b.StartCoroutine(b.StartRunning());
    b.SetModeDive();
    const glm::vec3 before = b.transform().position();
    court.Frames(1);
    // A full frame of lift is 1.2 / 60 = 0.02 units. Asking for half of it leaves some tolerance
    // yet still fails if the dive does not rise.
    EXPECT_GT(b.transform().position().y, before.y + 0.5f * 1.2f * kFrame);
    EXPECT_GT(b.transform().position().z, before.z);
    EXPECT_FALSE(Dust(b).isEmitting());

    b.SetModeVoid();
    EXPECT_FALSE(b.DoAction);
}

TEST(Basketter, HoopTriggerStartsOneDunkAndOnlyWithTheBall) {
    Court court;
    DunkCounter& b = court.Spawn<DunkCounter>({0.0f, 0.0f, 2.0f});
    GameObject& hoop = court.world.CreateGameObject("HoopTrigger");
    hoop.tag = b.basketTag;
    SphereCollider& trigger = hoop.AddComponent<SphereCollider>(0.5f);
    trigger.isTrigger = true;
    GameObject& other = court.world.CreateGameObject("Coin");
    other.tag = "Untagged";
    SphereCollider& coin = other.AddComponent<SphereCollider>(0.5f);

    // The handler is called directly and no frame runs in this part, so the count comes from these
    // calls alone and the colliders need not touch the character.
    b.OnTriggerEnter(trigger);
    EXPECT_EQ(b.dunks, 0) << "no ball, no dunk";
    EXPECT_TRUE(trigger.enabled());

    // Set directly, since the handler's condition is what is tested here; no Ball object exists in
    // this world.
    b.hasBall = true;
    b.OnTriggerEnter(coin);
    EXPECT_EQ(b.dunks, 0) << "another tag";
    EXPECT_TRUE(coin.enabled());

    b.OnTriggerEnter(trigger);
    EXPECT_EQ(b.dunks, 1);
    EXPECT_FALSE(trigger.enabled()) << "the hoop's trigger is spent";
    // Switched on again so that the second refusal comes from the dunk flag raised in StartDunk
    // and not from a trigger that is still off.
    trigger.SetEnabled(true);
    b.OnTriggerEnter(trigger);
    EXPECT_EQ(b.dunks, 1) << "a dunk has begun: never a second";
}

TEST(Basketter, GameStartAndStopReachItUntilItIsDestroyed) {
    // Counts are compared with those taken before the spawn, because the static events may already
    // have other subscribers.
    const std::size_t startsBefore = GameManager::OnGameStart.subscriberCount();
    const std::size_t stopsBefore = GameManager::OnGameStop.subscriberCount();
    Court court;
    Basketter& b = court.Spawn({0.0f, 0.0f, 2.0f});
    EXPECT_EQ(GameManager::OnGameStart.subscriberCount(), startsBefore + 1);
    EXPECT_EQ(GameManager::OnGameStop.subscriberCount(), stopsBefore + 1);

    b.transform().SetRotation(Math::Euler(0.0f, -90.0f, 0.0f));
    GameManager::OnGameStart.Raise();
    EXPECT_GT(glm::dot(b.direction, glm::vec3(-1, 0, 0)), 0.999f) << "the start aims it along its forward";
    b.SetModeInGame();
    GameManager::OnGameStop.Raise();
    EXPECT_FALSE(b.DoAction);

    court.world.Destroy(b.gameObject());
    // Destroy is carried out as the world ticks, so the subscriptions are counted only after a
    // frame.
    court.Frames(1);
    EXPECT_EQ(GameManager::OnGameStart.subscriberCount(), startsBefore);
    EXPECT_EQ(GameManager::OnGameStop.subscriberCount(), stopsBefore);
    // Raised once more with the character gone: a subscription left behind would call into a
    // destroyed component.
    GameManager::OnGameStart.Raise();
    GameManager::OnGameStop.Raise();
}

TEST(Basketter, ItsTuningComesFromTheCharacterObjectInTheDataAndItsBodyIsTheRig) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from writing to, or deleting,
    // each other's files.
    const fs::path dir = fs::temp_directory_path() / ("dd_basketter_" + std::to_string(::getpid()));
    fs::create_directories(dir / "templates");
    // Every number here is picked to be recognised when read back. hoopPos is a path of child
    // names below the runner itself, and each curve key is a time followed by a value, so the
    // curve gives 0.3 at 0.5.
    testfiles::WriteFile(dir / "templates/runner.json", R"({
      "template": "CharacterRig", "name": "Runner",
      "components": {"Basketter": {
        "maxSpeed": 9, "accelerationTime": 0.4, "rotationSpeed": 3, "fallSpeed": 6, "diveLiftSpeed": 0.5,
        "handPinMass": 4000, "dollForce": 300, "basketTag": "Hoop", "hoopPos": "Hips/Spine",
        "dunkTransitionTime": 0.9, "slowMotionCurve": [[0, 1], [0.5, 0.3], [1, 1]], "runParticles": null}}
    })");
    testsupport::GameDataSession data(dir);
    // The runner is built on the CharacterRig template, so that template must be registered in
    // this world before the file is instantiated.
    RegisterCharacterRig(data.world, ShippedData());
    GameObject& runner = data.builder->Instantiate("templates/runner.json");
    // The file has been read by now. Removing the folder ahead of the assertions means that a
    // failed ASSERT, which returns early, leaves nothing on disk.
    fs::remove_all(dir);

    const Basketter* b = runner.GetComponent<Basketter>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->maxSpeed, 9.0f);
    EXPECT_FLOAT_EQ(b->accelerationTime, 0.4f);
    EXPECT_FLOAT_EQ(b->rotationSpeed, 3.0f);
    EXPECT_FLOAT_EQ(b->fallSpeed, 6.0f);
    EXPECT_FLOAT_EQ(b->diveLiftSpeed, 0.5f);
    EXPECT_FLOAT_EQ(b->handPinMass, 4000.0f);
    EXPECT_FLOAT_EQ(b->dollForce, 300.0f);
    EXPECT_EQ(b->basketTag, "Hoop");
    EXPECT_FLOAT_EQ(b->dunkTransitionTime, 0.9f);
    EXPECT_NEAR(b->slowMotionCurve.Evaluate(0.5f), 0.3f, 1e-4f);
    ASSERT_NE(b->hoopPos.Get(), nullptr);
    // Looks the bone up step by step from the runner, which shows that the path led to this
    // character's own spine.
    EXPECT_EQ(&b->hoopPos.Get()->transform(), runner.transform().Find("Hips")->Find("Spine"));
    EXPECT_EQ(b->rig.Get(), runner.GetComponent<CharacterRig>()) << "the rig of its own object, unasked";
    EXPECT_EQ(b->dunkLayerIndex, b->animator()->GetLayerIndex("Dunk")) << "layers found once the fields are read";

    // What the data leaves out is what the shipped character tuning gives.
    Basketter tuning, defaults;
    // Only tuning is filled from the shipped file, while defaults keeps the values written in the
    // class. Comparing the two catches a change made in one place and not the other, which would
    // give characters built from partial data a different feel.
    SequenceTuning::Read(ShippedData(), SequenceTuning::File, tuning);
    for (const auto& [name, value, expected] :
         {std::tuple{"maxSpeed", defaults.maxSpeed, tuning.maxSpeed},
          {"accelerationTime", defaults.accelerationTime, tuning.accelerationTime},
          {"rotationSpeed", defaults.rotationSpeed, tuning.rotationSpeed},
          {"fallSpeed", defaults.fallSpeed, tuning.fallSpeed},
          {"dunkTransitionTime", defaults.dunkTransitionTime, tuning.dunkTransitionTime},
          {"dunkWaitInputTransitionTime", defaults.dunkWaitInputTransitionTime, tuning.dunkWaitInputTransitionTime},
          {"trampoTransitionTime", defaults.trampoTransitionTime, tuning.trampoTransitionTime},
          {"shootTransitionTime", defaults.shootTransitionTime, tuning.shootTransitionTime},
          {"diveTransitionTime", defaults.diveTransitionTime, tuning.diveTransitionTime}})
        EXPECT_FLOAT_EQ(value, expected) << name;
}

}  // namespace
