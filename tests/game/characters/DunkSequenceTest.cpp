// The sequences that end a run, on the character's rig in a real world stepped frame by frame:
// the dunk's arc and slow motion, its end at the dunk moment by grade (level result, camera shake,
// hands pinned or released, haptics, time scale back to 1), the gauge wait and its single stop,
// and a slow-motion curve that reaches 0.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/RecordingHaptics.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraUtiles.h"
#include "game/characters/Basketter.h"
#include "game/characters/CharacterRig.h"
#include "game/characters/DunkGaugeValue.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SC_AbTestingManager.h"
#include "game/flow/TimeManager.h"
#include "game/player/DunkUitles.h"
#include "game/publisher/AnalyticsService.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HapticManager.h"
#include "game/ui/SC_EndScreen.h"
#include "game/ui/SC_UIManager.h"
#include "tests/support/SequenceCourt.h"

using namespace engine;
using Grade = Basketter::eEndState;
using Mode = SC_AbTestingManager::testing_modes;

namespace {

// The court of the end-of-run sequences, and the character facing its hoop with the ball.
class DunkSequence : public test_support::SequenceCourt {
protected:
    Basketter* dunker = nullptr;

    // The character at `at`, turned `heading` degrees off the hoop, with a constant slow motion.
    Basketter& Spawn(glm::vec3 at = {0.0f, 0.0f, 0.0f}, float heading = 30.0f, float slowMotion = 0.5f) {
        GameObject& root = world.Instantiate(CharacterRig::TemplateName);
        root.transform().SetLocalPosition(at);
        root.transform().SetLocalRotation(Math::AngleAxis(heading, Math::Up));
        GameObject& ball = world.CreateGameObject("Ball");
        ball.tag = "Ball";
        root.SetActive(false);
        dunker = &root.AddComponent<Basketter>();
        dunker->hoopPos = MakeHandle(*hoop);
        dunker->dunkTransitionTime = 1.0f;
        dunker->slowMotionCurve = AnimationCurve::Constant(0.0f, 1.0f, slowMotion);
        root.SetActive(true);
        Frame();
        dunker->TakeBall();
        return *dunker;
    }
    // A level manager only for its variant: never started, so it builds nothing.
    void DunkOnlyVariant() {
        SC_AbTestingManager::testing_value = Mode::fulldunk;
        GameObject& o = world.CreateGameObject("LevelManager");
        o.SetActive(false);
        o.AddComponent<LevelManager>().SetEnabled(false);
        o.SetActive(true);
        ASSERT_TRUE(LevelManager::Instance && LevelManager::Instance->dunkGameMode);
    }
    // A gauge on screen, "near", with every zone; its needle sweeps in 0.9 s of real time.
    void GaugeOnScreen() {
        GameObject& gauge = world.CreateGameObject("Gauge");
        GameObject& needle = world.CreateGameObject("Needle", &gauge.transform());
        gauge.SetActive(false);
        auto near = std::make_shared<DunkGaugeValue>();
        near->name = "near";
        near->fullFailZone = {true, 0.2f};
        near->failZone = {true, 0.45f};
        near->okZone = {true, 0.8f};
        ui->dunkJaugeParent = MakeHandle(gauge);
        ui->dunkJaugeArrowTransform = MakeHandle(needle);
        ui->dunkJaugeArrowRange = 60.0f;
        ui->endGauge = ui->mediumGauge = ui->hardGauge = near;
        ui->defaultTimePerTick = ui->minCursorTimePerTick = ui->maxCursorTimePerTick = 0.9f;
    }
    bool MainColliderOn() const { return dunker->rig->mainCollider->enabled(); }
    std::vector<Rigidbody*> HandBodies() const {
        std::vector<Rigidbody*> hands;
        for (Transform* t : dunker->rig->listHand) hands.push_back(t->gameObject().GetComponent<Rigidbody>());
        return hands;
    }
};

TEST_F(DunkSequence, TheJumpFacesTheHoopRisesOnItsArcInSlowMotionAndLandsUnderTheRim) {
    Basketter& b = Spawn();
    // A jump shorter than the clip's way to its dunk moment, so the arc runs out first and can be
    // seen whole; the dunk moment still comes after it and ends the level.
    constexpr float T = 0.5f;
    b.dunkTransitionTime = T;
    const glm::vec3 start = b.transform().position();
    int dunkStarts = 0;
    Basketter::OnDunkStart.Subscribe([&] { ++dunkStarts; }, &owner);
    b.StartDunk();
    Basketter::OnDunkStart.UnsubscribeOwner(&owner);
    EXPECT_EQ(dunkStarts, 1);
    EXPECT_TRUE(b.onDunk());
    EXPECT_EQ(Count(HapticType::LightImpact), 1);
    const glm::vec3 toHoop = hoop->transform().position() - start;
    const glm::vec3 flat = glm::normalize(glm::vec3(toHoop.x, 0.0f, toHoop.z));
    EXPECT_GT(glm::dot(b.transform().forward(), flat), 0.9999f) << "turned to the hoop on the ground plane";
    EXPECT_NEAR(b.transform().forward().y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(TimeScale(), 0.5f) << "the curve's scale from the first step";

    // The rise rate is 1.5 x the distance; at normalised time t the body stands J T t (1 - t)
    // above the straight line from start to end.
    const float J = 1.5f * glm::length(toHoop);
    const glm::vec3 end = b.endPos;
    int frames = 0;
    while (b.elapsedTime < 0.5f * T - 1e-4f && frames < 400) {
        Frame();
        ++frames;
    }
    const float t = b.elapsedTime / T;
    const float line = start.y + (end.y - start.y) * t;
    EXPECT_NEAR(b.transform().position().y - line, J * T * t * (1.0f - t), 1e-3f);
    EXPECT_TRUE(MainColliderOn());

    for (int i = 0; i < 400 && MainColliderOn(); ++i) Frame();
    EXPECT_FALSE(MainColliderOn()) << "the main collider goes off when the arc ends";
    const glm::vec3 at = b.transform().position();
    EXPECT_NEAR(at.x, end.x, 1e-4f);
    EXPECT_NEAR(at.z, end.z, 1e-4f);
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(0.0f, 10.0f)), glm::length(glm::vec2(toHoop.x, toHoop.z)))
        << "short of the hoop, on the character's side";
    EXPECT_LT(end.y, 3.0f) << "below the rim";
    EXPECT_TRUE(ends.empty()) << "only the dunk moment ends the level";
    for (int i = 0; i < 400 && ends.empty(); ++i) Frame();
    EXPECT_EQ(ends, std::vector<bool>{true}) << "the clip's dunk moment, after the arc";
    EXPECT_TRUE(b.rig->isRagdoll());
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
}

TEST_F(DunkSequence, ASecondDunkRequestIsIgnored) {
    Basketter& b = Spawn();
    b.StartDunk();
    Frame();
    const glm::vec3 end = b.endPos;
    const float elapsed = b.elapsedTime;
    b.transform().SetPosition({5.0f, 0.0f, 5.0f});
    b.StartDunk();
    EXPECT_EQ(b.endPos, end);
    EXPECT_EQ(b.elapsedTime, elapsed);
    EXPECT_EQ(Count(HapticType::LightImpact), 1);
}

// The dunk moment by grade: who wins, who shakes the camera, whose hands stay on the rim.
TEST_F(DunkSequence, TheDunkMomentEndsTheLevelByGrade) {
    struct Case {
        Grade grade;
        bool won;
        bool shakes;
        bool handsPinned;
        bool completePerfect;
    };
    const Case cases[] = {
        {Grade::Normal, true, true, true, false},
        {Grade::Perfect, true, true, true, true},
        {Grade::Fail, true, true, false, false},
        {Grade::FullFail, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.grade));
        Basketter& b = Spawn();
        b.StartDunk();
        for (int i = 0; i < 20; ++i) Frame();
        ASSERT_LT(TimeScale(), 1.0f);
        int completes = 0;
        Basketter::OnCompletePerfectDunk.Subscribe([&] { ++completes; }, &owner);
        CameraUtiles::Instance->StopAllCoroutines();  // the last case's shake
        dunkCamera->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        b.endState = c.grade;
        b.OnDunkEnd();
        Basketter::OnCompletePerfectDunk.UnsubscribeOwner(&owner);

        EXPECT_EQ(ends, std::vector<bool>{c.won});
        EXPECT_EQ(completes, c.completePerfect ? 1 : 0);
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, TimeManager::fixedDeltaTime);
        EXPECT_EQ(Count(HapticType::HeavyImpact), c.grade == Grade::FullFail ? 0 : 1);
        EXPECT_FALSE(b.hasBall);
        EXPECT_TRUE(b.rig->isRagdoll());
        EXPECT_EQ(b.rig->handsPinned(), c.handsPinned);
        if (!c.handsPinned) {
            for (Rigidbody* hand : HandBodies()) {
                ASSERT_NE(hand, nullptr);
                EXPECT_FALSE(hand->isKinematic);
                EXPECT_TRUE(hand->useGravity);
                EXPECT_FLOAT_EQ(hand->mass, 1.0f);
            }
        }
        // The arc is stopped with the dunk's end: it no longer moves the body nor the time scale.
        const float elapsed = b.elapsedTime;
        Frame();
        EXPECT_EQ(b.elapsedTime, elapsed);
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        // The shake stops the dunk camera's tracking and tilts it; a full fail leaves it tracking.
        EXPECT_EQ(static_cast<bool>(CameraUtiles::Instance->DoAction), !c.shakes);
        if (c.shakes) {
            EXPECT_NE(dunkCamera->transform().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        world.Destroy(b.gameObject());
        Frame();
        ends.clear();
        haptics->Clear();
    }
}

// The clip's dunk moment is heard by the character whose jump runs, once; a bystander and a
// character destroyed mid-jump hear nothing.
TEST_F(DunkSequence, TheClipsDunkMomentEndsTheRunningDunkOnce) {
    Basketter& bystander = Spawn({4.0f, 0.0f, 0.0f});
    Basketter& b = Spawn();
    DunkUitles::OnDunkTime.Raise();
    EXPECT_TRUE(ends.empty()) << "no jump runs: nobody listens";
    b.StartDunk();
    Frame();
    DunkUitles::OnDunkTime.Raise();
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_TRUE(b.rig->isRagdoll());
    EXPECT_FALSE(bystander.rig->isRagdoll());
    DunkUitles::OnDunkTime.Raise();
    EXPECT_EQ(ends.size(), 1u) << "the dunk ended: the moment no longer reaches it";

    ends.clear();
    Basketter& gone = Spawn({-4.0f, 0.0f, 0.0f});
    gone.StartDunk();
    Frame();
    world.Destroy(gone.gameObject());
    Frame();
    DunkUitles::OnDunkTime.Raise();
    EXPECT_TRUE(ends.empty());
}

TEST_F(DunkSequence, WithoutTheGaugeADunkIsNormalAndWins) {
    Basketter& b = Spawn();
    b.StartDunk();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(b.waitPlayerInput);
    b.OnDunkEnd();
    EXPECT_EQ(b.endState, Grade::Normal);
    EXPECT_EQ(ends, std::vector<bool>{true});
    // The end screen's offers have their own events at the level's end.
    for (const auto& e : analytics->events) EXPECT_NE(e.name.rfind("dunk:", 0), 0u) << "no gauge, no dunk design event";
}

// A curve that drops to 0 would stop game time, and the jump with it, for good.
TEST_F(DunkSequence, ASlowMotionCurveAtZeroSlowsTheJumpButNeverStopsIt) {
    for (const bool gauge : {false, true}) {
        SCOPED_TRACE(gauge ? "gauge" : "plain");
        if (gauge) DunkOnlyVariant();
        Basketter& b = Spawn({0.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
        b.StartDunk();
        EXPECT_FLOAT_EQ(TimeScale(), Basketter::kSlowestTimeScale);
        // 1 s of jump at 0.05 is 20 s of frames.
        for (int i = 0; i < 60 * 25 && MainColliderOn(); ++i) Frame();
        EXPECT_FALSE(MainColliderOn()) << "the jump reached its end";
        world.Destroy(b.gameObject());
        Frame();
    }
}

TEST_F(DunkSequence, TheGaugeWaitsInDeeperSlowMotionAndTakesOneStopFromANewPress) {
    DunkOnlyVariant();
    Basketter& b = Spawn();
    Input& input = *world.GetSystem<Input>();
    // A finger already down when the dunk begins (the run's) is no stop.
    input.Press(0, {100.0f, 100.0f});
    Frame();
    b.StartDunk();
    EXPECT_TRUE(b.waitPlayerInput);
    EXPECT_FLOAT_EQ(TimeScale(), 0.5f / b.dunkWaitInputTransitionTime);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(b.waitPlayerInput) << "a held finger does not stop the gauge";
    input.Release(0, {100.0f, 100.0f});
    Frame();
    input.Press(0, {100.0f, 100.0f});
    Frame();
    EXPECT_FALSE(b.waitPlayerInput) << "a new press stops it";
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].name.rfind("dunk:", 0), 0u) << analytics->events[0].name;
    EXPECT_EQ(Count(HapticType::MediumImpact), 1);
    const float elapsedAtStop = b.elapsedTime;
    EXPECT_LT(elapsedAtStop, 0.5f);

    input.Release(0, {100.0f, 100.0f});
    Frame();
    input.Press(0, {100.0f, 100.0f});
    Frame();
    EXPECT_EQ(analytics->events.size(), 1u) << "one stop a dunk";
    EXPECT_GT(b.elapsedTime, elapsedAtStop);
}

TEST_F(DunkSequence, WithoutATapTheGaugeWaitEndsAtTheJumpsMidpoint) {
    DunkOnlyVariant();
    Basketter& b = Spawn();
    b.StartDunk();
    int frames = 0;
    while (b.waitPlayerInput && frames < 2000) {
        EXPECT_LT(b.elapsedTime, 0.5f + kFrame) << "capped at the midpoint while waiting";
        Frame();
        ++frames;
    }
    EXPECT_FALSE(b.waitPlayerInput);
    EXPECT_GE(b.elapsedTime, 0.5f);
    EXPECT_EQ(analytics->events.size(), 1u);
}

}  // namespace

namespace {

// The stop graded by the screen's gauge: the grade drives the coins, the design event, the second
// half's pace and the level's result.
TEST_F(DunkSequence, TheGaugesGradeGivesTheCoinsTheEventThePaceAndTheResult) {
    DunkOnlyVariant();
    GaugeOnScreen();
    Input& input = *world.GetSystem<Input>();
    const struct {
        int pressFrame;  // -1: no tap, the wait runs out
    } cases[] = {{-1}, {2}, {8}, {14}, {27}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressFrame);
        Basketter& b = Spawn();
        endScreen->i_CollectedCoins = 0;
        analytics->events.clear();
        ends.clear();
        b.StartDunk();
        for (int i = 0; i < 2000 && b.waitPlayerInput; ++i) {
            if (i == c.pressFrame) input.Press(0, {50.0f, 50.0f});
            if (i == c.pressFrame + 1) input.Release(0, {50.0f, 50.0f});
            Frame();
        }
        input.Release(0, {50.0f, 50.0f});
        ASSERT_FALSE(b.waitPlayerInput);
        const Grade grade = b.endState;
        if (c.pressFrame < 0) {
            EXPECT_EQ(grade, Grade::FullFail) << "no tap in time is a full fail";
        }
        ASSERT_EQ(analytics->events.size(), 1u);
        EXPECT_EQ(analytics->events[0].name, "dunk:near:" + std::string(DunkGaugeValue::OutcomeWord(grade)));
        const int coins[] = {SC_UIManager::kGoodDunkCoins, SC_UIManager::kPerfectDunkCoins,
                             SC_UIManager::kFailDunkCoins, 0};
        EXPECT_EQ(endScreen->i_CollectedCoins, coins[static_cast<int>(grade)]);
        const float factor = grade == Grade::Perfect ? 1.4f : grade == Grade::Normal ? 1.2f : 1.0f;
        Frame();
        if (b.elapsedTime < 0.9f) {
            EXPECT_FLOAT_EQ(TimeScale(), 0.5f * factor);
        }
        // The clip's dunk moment ends the dunk a little before the arc's end: a failed arc has
        // stopped at 90 % by then, a good one runs on to it.
        for (int i = 0; i < 400 && ends.empty(); ++i) Frame();
        EXPECT_EQ(ends, std::vector<bool>{grade != Grade::FullFail});
        if (grade == Grade::Fail || grade == Grade::FullFail) {
            EXPECT_FALSE(MainColliderOn());
            EXPECT_LT(b.elapsedTime, 0.9f + kFrame) << "a failed arc stops at 90 %";
        } else {
            EXPECT_GT(b.elapsedTime, 0.9f + kFrame);
        }
        EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
        world.Destroy(b.gameObject());
        Frame();
    }
}

}  // namespace

namespace {

TEST_F(DunkSequence, ATrampolineHopsOntoItsTopAndThenDunksOnTheTrampolineCurve) {
    Basketter& b = Spawn({0.0f, 0.0f, 0.0f}, 0.0f);
    // Its own duration, and short of the clip's dunk moment so that the arc's end is seen.
    b.trampoTransitionTime = 1.2f;
    b.slowMotionTrampoCurve = AnimationCurve::Constant(0.0f, 1.0f, 0.3f);
    int dunkStarts = 0;
    Basketter::OnDunkStart.Subscribe([&] { ++dunkStarts; }, &owner);
    const glm::vec3 trampoline{0.5f, 0.0f, 4.0f};
    b.JumpOnTrampo(trampoline);
    int frames = 0;
    while (!b.onDunk() && frames < 100) {
        Frame();
        ++frames;
    }
    Basketter::OnDunkStart.UnsubscribeOwner(&owner);
    EXPECT_EQ(frames, 24) << "0.4 s of hop at 60 frames a second";
    EXPECT_EQ(dunkStarts, 1);
    EXPECT_FLOAT_EQ(TimeScale(), 0.3f) << "the trampoline's slow motion";
    // The dunk's arc starts from the top of the trampoline.
    EXPECT_NEAR(b.startPos.x, trampoline.x, 1e-4f);
    EXPECT_NEAR(b.startPos.z, trampoline.z, 1e-4f);
    for (int i = 0; i < 600 && MainColliderOn(); ++i) Frame();
    EXPECT_NEAR(b.elapsedTime, 1.2f, 0.3f * kFrame + 1e-4f) << "the trampoline dunk's own duration";
    for (int i = 0; i < 600 && ends.empty(); ++i) Frame();
    EXPECT_EQ(ends, std::vector<bool>{true}) << "the trampoline clip's dunk moment";
}

}  // namespace
