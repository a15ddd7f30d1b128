/*
 * Drives a tween manager by hand-fed frame times and checks what reaches the setters, callbacks
 * and handles. A test creates tweens under a target address, advances both clocks through Update,
 * then compares the written values, callback counts and number of live tweens. Values part-way are
 * compared with a tolerance but ends with exact equality, because the end is handed over as given.
 * The later tests cover re-entry, where callbacks kill, create or complete tweens in the middle of
 * an update, and the reuse of tween storage, where old handles must stay inert and repeated work
 * must not reach the heap.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

// For values computed part-way through a tween only. End values are compared with EXPECT_EQ, so a
// wider tolerance here cannot hide an end that is merely close.
constexpr float kTol = 1e-5f;

// Owns a manager and a float the tweens drive; records every setter call. Frames use 0.25 s so that
// elapsed times add up exactly in binary.
class TweenManagerTest : public ::testing::Test {
protected:
    // Moves game time and real time by the same amount. Tests that need the two clocks to differ,
    // or a single odd-sized frame, call Update themselves.
    void Step(int frames, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt, dt);
    }

    // Reads the fixture's value when the tween asks for it, not when the tween is made, so a test
    // can move the value in between and see which moment counted.
    std::function<float()> Read() {
        return [this] { return value; };
    }
    // Besides storing the value it logs the call, so a test can tell "not written" from "written
    // with the same number" and can count the writes.
    std::function<void(float)> Write() {
        return [this](float v) {
            value = v;
            writes.push_back(v);
        };
    }

    TweenManager tweens;
    float value = 0.0f;
    std::vector<float> writes;
    int ownerA = 0, ownerB = 0;  // their addresses are the target keys
};

// ---- values and ends -------------------------------------------------------------------------

TEST_F(TweenManagerTest, EveryEaseEndsOnExactlyTheEndValue) {
    const Ease eases[] = {Ease::Linear,    Ease::InSine,      Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,
                          Ease::OutQuad,   Ease::InOutQuad,   Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic,
                          Ease::InQuart,   Ease::OutQuart,    Ease::InOutQuart, Ease::InBack,       Ease::OutBack,
                          Ease::InOutBack, Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,
                          Ease::OutBounce, Ease::InOutBounce, Ease::InExpo,     Ease::OutExpo};
    for (Ease ease : eases) {
        writes.clear();
        int completed = 0;
        // In floats 2 + (0.7 - 2) * 1 is not 0.7: the end has to be passed as given, not computed.
        tweens.FromTo<float>(&ownerA, Write(), 2.0f, 0.7f, 0.35f).SetEase(ease).OnComplete([&] { ++completed; });
        // Two frames more than the tween needs: a setter call after the end would make the count
        // below 5 or 6 instead of 4.
        Step(6, 0.1f);
        ASSERT_EQ(writes.size(), 4u) << static_cast<int>(ease);  // 0.1, 0.2, 0.3, then the end at 0.4
        EXPECT_EQ(writes.back(), 0.7f) << static_cast<int>(ease);
        EXPECT_EQ(completed, 1) << static_cast<int>(ease);
    }
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenManagerTest, VectorColourAndRotationTweensEndExactly) {
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 colour{1.0f};
    glm::quat rotation = Math::Identity;
    const glm::vec2 end2{0.3f, -0.7f};
    const glm::vec3 end3{0.1f, 0.2f, 0.3f};
    const glm::vec4 endColour{0.9f, 0.3f, 0.1f, 0.0f};
    const glm::quat endRotation = Math::Euler(10.0f, 123.0f, -7.0f);

    tweens.To<glm::vec2>(
        &ownerA, [&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, end2, 0.35f);
    tweens
        .To<glm::vec3>(
            &ownerA, [&] { return v3; }, [&](glm::vec3 v) { v3 = v; }, end3, 0.35f)
        .SetEase(Ease::OutBack);
    tweens
        .To<glm::vec4>(
            &ownerA, [&] { return colour; }, [&](glm::vec4 v) { colour = v; }, endColour, 0.35f)
        .SetEase(Ease::InQuart);
    tweens
        .To<glm::quat>(
            &ownerA, [&] { return rotation; }, [&](glm::quat q) { rotation = q; }, endRotation, 0.35f)
        .SetEase(Ease::OutElastic);
    // The fourth frame passes 0.35 s, so all four types land on their ends there. OutBack and
    // OutElastic overshoot on the way, which makes an exact end worth checking for them.
    Step(4, 0.1f);

    EXPECT_EQ(v2, end2);
    EXPECT_EQ(v3, end3);
    EXPECT_EQ(colour, endColour);
    EXPECT_EQ(rotation, endRotation);
    EXPECT_FALSE(tweens.IsTweening(&ownerA));
}

TEST_F(TweenManagerTest, ProgressFollowsTheEaseAndDefaultsToOutQuad) {
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 10.0f, 1.0f).SetEase(Ease::Linear);
    float other = 0.0f;
    tweens.FromTo<float>(
        &ownerB, [&](float v) { other = v; }, 0.0f, 10.0f, 1.0f);
    // Both tweens are a quarter through after this frame: the linear one gives 10 * 0.25 = 2.5.
    // The second has no SetEase, so that it shows the default.
    Step(1);
    EXPECT_NEAR(value, 2.5f, kTol);
    Step(1);
    EXPECT_NEAR(value, 5.0f, kTol);
    EXPECT_NEAR(other, 7.5f, kTol);  // out-quad: 1 - (1 - 0.5)^2
}

TEST_F(TweenManagerTest, RotationsSlerpTheShortWayToEulerTargets) {
    glm::quat rotation = Math::Euler(0.0f, 10.0f, 0.0f);
    tweens
        .ToRotation(
            &ownerA, [&] { return rotation; }, [&](glm::quat q) { rotation = q; }, {0.0f, 350.0f, 0.0f}, 1.0f)
        .SetEase(Ease::Linear);
    Step(2);
    // Half-way from 10 to 350 degrees the short way is 0 degrees, not 180.
    EXPECT_LT(Math::Angle(rotation, Math::Identity), 0.01f);
    Step(2);
    // Exact equality again: the last write must be the target rotation as converted from its Euler
    // angles, not the result of a slerp at 1.
    EXPECT_EQ(rotation, Math::Euler(0.0f, 350.0f, 0.0f));

    glm::quat spun = Math::Euler(0.0f, 30.0f, 0.0f);
    tweens
        .ToRotation(
            &ownerB, [&] { return spun; }, [&](glm::quat q) { spun = q; }, {0.0f, 60.0f, 0.0f}, 0.5f)
        .SetRelative();
    // The full 0.5 s, so the ease no longer matters. Relative means the 60 degree turn is added to
    // the 30 degree start, giving 90; read as an absolute target it would stop at 60.
    Step(2);
    EXPECT_LT(Math::Angle(spun, Math::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
}

TEST_F(TweenManagerTest, AnAnimationCurveCanBeTheEase) {
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 10.0f, 1.0f).SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1));
    Step(1);
    // With flat tangents at both keys the curve is 3t^2 - 2t^3: at t = 0.25 that is 0.1875 -
    // 0.03125 = 0.15625, times 10.
    EXPECT_NEAR(value, 1.5625f, kTol);
    Step(1);
    EXPECT_NEAR(value, 5.0f, kTol);

    // A there-and-back curve ends where its last key says: back on the start value, exactly.
    float swing = 0.0f;
    AnimationCurve hump({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    tweens
        .FromTo<float>(
            &ownerB, [&](float v) { swing = v; }, 0.3f, 0.8f, 1.0f)
        .SetEase(hump);
    Step(2);
    // The middle key has value 1 at t = 0.5, so the tween stands on its "to" value half-way
    // through.
    EXPECT_NEAR(swing, 0.8f, kTol);
    Step(3);
    // The curve's last value is 0, so the tween finishes on 0.3 and not on 0.8. An end that
    // ignored the curve and passed the "to" value would fail here.
    EXPECT_EQ(swing, 0.3f);
}

// ---- loops -----------------------------------------------------------------------------------

TEST_F(TweenManagerTest, LoopsRestartOrYoyoAndEndOnTheRightSide) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        Ease ease;
        float at1_25;  // value 1.25 s in, during the second loop
        // Compared exactly. A yoyo finishes on the start value after an even number of loops and
        // on the end value after an odd one; a restart finishes on the end value.
        float last;
    };
    const Case cases[] = {
        {"yoyo x2", 2, LoopType::Yoyo, Ease::Linear, 0.2f + 0.7f * 0.75f, 0.2f},
        {"yoyo x3", 3, LoopType::Yoyo, Ease::Linear, 0.2f + 0.7f * 0.75f, 0.9f},
        {"restart x2", 2, LoopType::Restart, Ease::Linear, 0.2f + 0.7f * 0.25f, 0.9f},
        // Backwards the ease is walked from its end: out-quad at 0.75 of the way.
        {"yoyo x2 out-quad", 2, LoopType::Yoyo, Ease::OutQuad, 0.2f + 0.7f * 0.9375f, 0.2f},
    };
    for (const Case& c : cases) {
        // A manager for each case, so the zero count at the bottom speaks for that case alone.
        TweenManager manager;
        float v = -1.0f;
        int steps = 0, completed = 0;
        manager
            .FromTo<float>(
                &ownerA, [&](float x) { v = x; }, 0.2f, 0.9f, 1.0f)
            .SetEase(c.ease)
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completed; });
        // Five frames are 1.25 s, a quarter into the second loop. Yoyo walks that loop backwards,
        // so it stands at 0.75 of the way: 0.2 + 0.7 * 0.75 = 0.725. Restart stands at 0.25:
        // 0.375.
        for (int i = 0; i < 5; ++i) manager.Update(0.25f, 0.25f);
        EXPECT_NEAR(v, c.at1_25, kTol) << c.name;
        // Brings the total to 3.75 s, past the longest case of three 1 s loops.
        for (int i = 0; i < 10; ++i) manager.Update(0.25f, 0.25f);
        EXPECT_EQ(v, c.last) << c.name;
        EXPECT_EQ(completed, 1) << c.name;
        // The last loop reports through OnComplete and not through OnStepComplete as well: three
        // loops give two steps and one completion.
        EXPECT_EQ(steps, c.loops - 1) << c.name;
        EXPECT_EQ(manager.count(), 0u) << c.name;
    }
}

TEST_F(TweenManagerTest, EndlessLoopsNeverCompleteUntilKilled) {
    int completed = 0;
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 1.0f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetEase(Ease::Linear)
        .OnComplete([&] { ++completed; });
    Step(1001);  // 250.25 s
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(tweens.IsTweening(&ownerA));
    EXPECT_NEAR(value, 0.25f, kTol);  // 250 loops done, an even number: going forwards again
    tweens.Kill(&ownerA);
    EXPECT_FALSE(tweens.IsTweening(&ownerA));
    EXPECT_EQ(tweens.count(), 0u);
    // Time goes on after the kill to show that no late completion comes from it.
    Step(10);
    EXPECT_EQ(completed, 0);
}

// ---- timing ----------------------------------------------------------------------------------

TEST_F(TweenManagerTest, RealTimeTweensRunWhileGameTimeIsStopped) {
    float gameTime = 0.0f, realTime = 0.0f;
    int delayedCalls = 0;
    tweens
        .FromTo<float>(
            &ownerA, [&](float v) { gameTime = v; }, 0.0f, 1.0f, 1.0f)
        .SetEase(Ease::Linear);
    tweens
        .FromTo<float>(
            &ownerB, [&](float v) { realTime = v; }, 0.0f, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // A delayed call follows the same clock choice. At 0.25 s of real time it still waits; the
    // second frame reaches 0.5 s and fires it, although game time has not moved.
    tweens.DelayedCall(&ownerB, 0.4f, [&] { ++delayedCalls; }).SetUpdate(true);
    for (int i = 0; i < 2; ++i) tweens.Update(0.0f, 0.25f);
    EXPECT_EQ(gameTime, 0.0f);
    EXPECT_NEAR(realTime, 0.5f, kTol);
    EXPECT_EQ(delayedCalls, 1);
    // The opposite case: only game time moves, so the real-time tween has to stay at 0.5.
    tweens.Update(0.25f, 0.0f);
    EXPECT_NEAR(gameTime, 0.25f, kTol);
    EXPECT_NEAR(realTime, 0.5f, kTol);
}

TEST_F(TweenManagerTest, TheDelayPostponesStartAndTheStartValueIsReadWhenItEnds) {
    value = 1.0f;
    int starts = 0;
    tweens.To<float>(&ownerA, Read(), Write(), 8.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
        ++starts;
    });
    Step(1);
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(starts, 0);
    // A tween waiting out its delay already counts as tweening its target, though it has neither
    // started nor written anything.
    EXPECT_TRUE(tweens.IsTweening(&ownerA));
    value = 4.0f;  // moved by someone else during the delay
    Step(1);       // the delay ends exactly here
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(value, 4.0f);
    // Half of the 1 s play time from the 4 read at the end of the delay to 8 is 6. Had the start
    // been read at creation, when the value was 1, this would be 4.5.
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(value, 6.0f, kTol);
    Step(2);
    EXPECT_EQ(value, 8.0f);
    EXPECT_EQ(starts, 1);

    // Time past the end of a delay already counts: 0.75 s into a 0.5 s delay is 0.25 s of play.
    tweens.FromTo<float>(&ownerB, Write(), 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    tweens.Update(0.75f, 0.75f);
    EXPECT_NEAR(value, 0.25f, kTol);
}

TEST_F(TweenManagerTest, RelativeTweensMoveByTheAmountFromTheirStart) {
    value = 5.0f;
    tweens.To<float>(&ownerA, Read(), Write(), 3.0f, 0.5f).SetRelative();
    Step(2);
    EXPECT_EQ(value, 8.0f);

    glm::vec3 position{1.0f, 2.0f, 3.0f};
    tweens
        .To<glm::vec3>(
            &ownerB, [&] { return position; }, [&](glm::vec3 p) { position = p; }, {0.0f, 50.0f, 0.0f}, 0.5f)
        .SetRelative()
        .SetDelay(0.25f);
    position.x = 10.0f;  // the start is read after the delay
    // 0.75 s covers the 0.25 s delay and the 0.5 s of play. The amount is added to the start read
    // then, so x keeps the 10 set during the delay and y becomes 2 + 50.
    Step(3);
    EXPECT_EQ(position, glm::vec3(10.0f, 52.0f, 3.0f));
}

TEST_F(TweenManagerTest, FromSetsItsValueAtOnceAndReturnsToTheCurrentValue) {
    value = 1.0f;
    tweens.From<float>(&ownerA, Read(), Write(), 1.2f, 0.5f).SetEase(Ease::OutElastic);
    // No Update has run yet: From writes its value on creation. The current value 1 has to be read
    // before that write, since it is the end to return to.
    EXPECT_EQ(value, 1.2f);
    Step(2);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenManagerTest, ZeroDurationAndDelayedCallsFinishOnTheirFirstUpdate) {
    int completed = 0, called = 0;
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 0.7f, 0.0f).OnComplete([&] { ++completed; });
    tweens.DelayedCall(&ownerB, 0.5f, [&] { ++called; });
    tweens.DelayedCall(&ownerB, 0.0f, [&] { ++called; });
    // Creating tweens runs nothing, not even those with no duration or delay; all three wait for
    // an update.
    EXPECT_EQ(tweens.count(), 3u);
    Step(1);
    // A single write, of the end value: a tween with no duration does not pass its start value 0
    // first.
    EXPECT_EQ(writes, std::vector<float>{0.7f});
    EXPECT_EQ(completed, 1);
    // Only the call with no delay has fired; the 0.5 s one is half-way and fires in the next
    // frame.
    EXPECT_EQ(called, 1);
    Step(1);
    EXPECT_EQ(called, 2);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenManagerTest, BadDeltaTimesCountAsNoTime) {
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Update(-1.0f, -1.0f);
    tweens.Update(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(value, 0.0f);
    // One good frame shows that the bad ones left no trace. Had the -1 been counted, the tween
    // would still be short of its start, and a NaN added to the elapsed time would stay there for
    // good.
    Step(1);
    EXPECT_NEAR(value, 0.25f, kTol);
}

// ---- kill, complete, handles -----------------------------------------------------------------

TEST_F(TweenManagerTest, KillByTargetStopsEveryTweenOfThatObjectWithoutCompleting) {
    glm::vec3 scale{1.0f};
    float other = 0.0f;
    int completedA = 0, completedB = 0;
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 1.0f).OnComplete([&] { ++completedA; });
    tweens
        .To<glm::vec3>(
            &ownerA, [&] { return scale; }, [&](glm::vec3 s) { scale = s; }, glm::vec3(2.0f), 1.0f)
        .OnComplete([&] { ++completedA; });
    tweens
        .FromTo<float>(
            &ownerB, [&](float v) { other = v; }, 0.0f, 1.0f, 1.0f)
        .OnComplete([&] { ++completedB; });
    Step(2);
    EXPECT_EQ(tweens.count(), 3u);

    tweens.Kill(&ownerA);
    // Taken after the kill, so that any later write by either of ownerA's tweens shows as a
    // difference.
    const float frozenValue = value;
    const glm::vec3 frozenScale = scale;
    EXPECT_FALSE(tweens.IsTweening(&ownerA));
    EXPECT_TRUE(tweens.IsTweening(&ownerB));
    EXPECT_EQ(tweens.count(), 1u);

    // One more second: ownerB's tween, 0.5 s in, runs to its end while the killed ones stand
    // still.
    Step(4);
    EXPECT_EQ(value, frozenValue);
    EXPECT_EQ(scale, frozenScale);
    EXPECT_EQ(completedA, 0);
    EXPECT_EQ(completedB, 1);
    EXPECT_EQ(other, 1.0f);

    tweens.Kill(nullptr);  // a null key names nothing
    tweens.FromTo<float>(nullptr, Write(), 0.0f, 1.0f, 1.0f);
    tweens.Kill(nullptr);
    // The tween without a target is still alive: it is allowed to exist, but a null key does not
    // match it.
    EXPECT_EQ(tweens.count(), 1u);
}

TEST_F(TweenManagerTest, KillByIdOrHandleStopsOnlyThatTween) {
    float other = 0.0f;
    Tween first = tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 1.0f);
    Tween second = tweens.FromTo<float>(
        &ownerA, [&](float v) { other = v; }, 0.0f, 1.0f, 1.0f);
    EXPECT_NE(first.Id(), second.Id());
    // Both tweens share ownerA as their key, so only the id can tell them apart here.
    tweens.Kill(first.Id());
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    EXPECT_TRUE(tweens.IsTweening(&ownerA));
    Step(1);
    // The first tween was killed before any update, so its setter was not called even once.
    EXPECT_TRUE(writes.empty());
    second.Kill();
    EXPECT_FALSE(tweens.IsTweening(&ownerA));
}

TEST_F(TweenManagerTest, HandlesStaySafeAfterTheTweenAndAfterTheManager) {
    Tween done = tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 0.25f);
    Step(1);
    EXPECT_FALSE(done.IsActive());
    // Every call on a finished tween is a no-op, and a later tween is not reached through it.
    Tween later = tweens.FromTo<float>(&ownerA, Write(), 5.0f, 6.0f, 1.0f);
    done.SetLoops(-1).SetEase(Ease::InBack).OnComplete([] { FAIL(); }).Kill();
    done.Complete();
    EXPECT_TRUE(later.IsActive());
    // A default-made handle belongs to no manager and has to answer like one whose tween is over.
    EXPECT_FALSE(Tween().IsActive());

    auto manager = std::make_unique<TweenManager>();
    Tween orphan = manager->FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 1.0f);
    EXPECT_TRUE(orphan.IsActive());
    // The handle outlives its manager from here on. It must be able to tell, and the calls below
    // must do nothing instead of reaching into the destroyed manager.
    manager.reset();
    EXPECT_FALSE(orphan.IsActive());
    orphan.SetDelay(1.0f).Kill();
}

TEST_F(TweenManagerTest, CompleteJumpsToTheEndAndCallsOnComplete) {
    int completed = 0;
    value = 2.0f;
    tweens.To<float>(&ownerA, Read(), Write(), 0.7f, 1.0f).SetDelay(5.0f).OnComplete([&] { ++completed; });
    float other = 0.0f;
    tweens
        .FromTo<float>(
            &ownerB, [&](float v) { other = v; }, 0.0f, 0.9f, 1.0f)
        .SetLoops(3, LoopType::Yoyo);
    Step(1);
    // At 0.25 s of a 5 s delay the start value has not been read yet, so completing has to go
    // through the start before it can end.
    tweens.Complete(&ownerA);  // still in its delay: starts, then ends
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completed, 1);
    tweens.Complete(&ownerB);
    // Three yoyo loops finish on the far side, so the jump goes to 0.9. Completing has to take the
    // number of loops into account: with two it would be the start value.
    EXPECT_EQ(other, 0.9f);
    EXPECT_EQ(tweens.count(), 0u);
}

// ---- callbacks -------------------------------------------------------------------------------

TEST_F(TweenManagerTest, CallbacksRunInOrderAroundTheSetter) {
    std::vector<std::string> log;
    tweens
        .FromTo<float>(
            &ownerA, [&](float v) { log.push_back("set " + std::to_string(v)); }, 0.0f, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); });
    // The third frame lies past the 0.5 s duration and must add nothing to the log.
    Step(3);
    const std::vector<std::string> expected = {"start", "set 0.500000", "update", "set 1.000000", "update", "complete"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenManagerTest, CallbacksMayKillOtherTweensDuringUpdate) {
    float laterValue = 0.0f;
    int laterCompleted = 0;
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 1.0f).OnUpdate([&] {
        if (value > 0.5f) tweens.Kill(&ownerB);
    });
    tweens
        .FromTo<float>(
            &ownerB, [&](float v) { laterValue = v; }, 0.0f, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .OnComplete([&] { ++laterCompleted; });
    Step(1);  // out-quad: 0.4375, no kill yet
    EXPECT_NEAR(laterValue, 0.25f, kTol);
    Step(1);  // 0.75 kills B, which comes later in the same walk
    EXPECT_NEAR(laterValue, 0.25f, kTol);
    // Ends the first tween too, whose OnUpdate keeps calling Kill for a target that has no tweens
    // left.
    Step(4);
    EXPECT_EQ(laterCompleted, 0);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenManagerTest, AKillFromTheLastOnUpdatePreventsOnComplete) {
    int completed = 0;
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 0.5f)
        .OnUpdate([&] {
            // The exact comparison works because the end value is written unchanged. The kill
            // comes between the last update callback and the completion, so the manager has to
            // look again whether the tween lives after calling OnUpdate.
            if (value == 1.0f) tweens.Kill(&ownerA);
        })
        .OnComplete([&] { ++completed; });
    Step(3);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenManagerTest, TweensCreatedByCallbacksStartOnTheNextUpdate) {
    float second = -1.0f;
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 0.25f).OnComplete([&] {
        tweens
            .FromTo<float>(
                &ownerA, [&](float v) { second = v; }, 1.0f, 0.0f, 0.5f)
            .SetEase(Ease::Linear);
    });
    Step(1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(second, -1.0f);  // created during this update: not advanced by it
    EXPECT_TRUE(tweens.IsTweening(&ownerA));
    // The first 0.25 s that the new tween sees is half of its 0.5 s, so it goes from 1 to 0.5.
    Step(1);
    EXPECT_NEAR(second, 0.5f, kTol);
    Step(1);
    EXPECT_EQ(second, 0.0f);
}

TEST_F(TweenManagerTest, CallbacksMayKillAllCompleteOthersOrReplaceThemselves) {
    float b = 0.0f, c = 0.0f;
    int replaced = 0;
    Tween self = tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 1.0f);
    self.OnUpdate([&, self] {
        // The manager has to keep the running closure alive until it returns: the line after this
        // one still uses its captures.
        self.OnUpdate([&] { ++replaced; });  // drops the closure that is running right now
        tweens.Complete(&ownerB);
    });
    tweens.FromTo<float>(
        &ownerB, [&](float v) { b = v; }, 0.0f, 0.9f, 1.0f);
    // Completes ownerB's tween from inside the walk over the tweens. The end value 0.9 shows it
    // was finished and not just advanced by a quarter.
    Step(1);
    EXPECT_EQ(b, 0.9f);
    EXPECT_FALSE(tweens.IsTweening(&ownerB));
    Step(1);
    // The first frame ran the old closure, which only installed the new one; the second frame ran
    // the new one once.
    EXPECT_EQ(replaced, 1);

    tweens
        .FromTo<float>(
            &ownerB, [&](float v) { c = v; }, 0.0f, 1.0f, 0.25f)
        .OnComplete([&] { tweens.KillAll(); });
    // The first tween is at 0.75 s of 1 s and still alive when KillAll runs, so its handle going
    // inactive below is the work of the kill and not of its own end.
    Step(1);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(tweens.count(), 0u);
    EXPECT_FALSE(self.IsActive());
}

// ---- reused storage --------------------------------------------------------------------------

TEST_F(TweenManagerTest, TweensMadeAfterTheFirstOnesEndedTakeNoAllocation) {
    glm::vec3 position(0.0f);
    glm::vec4 colour(1.0f);
    int completed = 0;
    const AnimationCurve rise({{0, 0, 0, 2}, {0.6f, 1.1f, 0, 0}, {1, 1, 0, 0}});
    // A coin's floating text: a rise on a curve, a fade with a callback, a delayed call, one
    // of them stopped early by the next text.
    auto text = [&] {
        // The previous text's fade lasts 1 s but a text only plays 0.75 s, so from the second text
        // on this stops a tween that is still running.
        tweens.Kill(&ownerB);
        tweens
            .To<glm::vec3>(
                &ownerA, [&] { return position; }, [&](glm::vec3 p) { position = p; }, glm::vec3(0, 1, 0), 0.5f)
            .SetRelative()
            .SetEase(rise);
        tweens
            .To<glm::vec4>(
                &ownerB, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(0.0f), 1.0f)
            .SetEase(Ease::InQuad)
            .OnComplete([&] { ++completed; });
        tweens.DelayedCall(&ownerA, 0.25f, [&] { ++completed; });
        // Enough for the 0.5 s rise and the 0.25 s call to finish, while the fade is left at three
        // quarters.
        Step(3);
    };
    // Two uncounted texts bring the storage to its working size, the second one including the kill
    // of a running fade.
    text();
    text();
    const long allocations = test_support::AllocationsDuring([&] {
        for (int i = 0; i < 4; ++i) text();
    });
    EXPECT_EQ(allocations, 0);
    // Six texts in all, two before and four during the count, and each relative rise starts where
    // the last one ended: 6 * 1.
    EXPECT_EQ(position, glm::vec3(0, 6, 0)) << "every rise ran to its end";
    EXPECT_EQ(completed, 6) << "the delayed calls; each fade was stopped by the next text";
    // The last fade has no following text to stop it. Its remaining 0.25 s play here and add the
    // seventh completion.
    Step(4);
    EXPECT_EQ(colour, glm::vec4(0.0f));
    EXPECT_EQ(completed, 7);
}

TEST_F(TweenManagerTest, ReservedStatesServeANewHighOfTweensWithoutAllocation) {
    float values[12] = {};
    tweens.Reserve(12);
    // More tweens alive at once than ever before, none of them started earlier.
    const long allocations = test_support::AllocationsDuring([&] {
        for (float& v : values)
            tweens.To<float>(
                &v, [&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f);
        // The first update of the new tweens is counted as well, so starting them must not
        // allocate either.
        Step(1);
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(tweens.count(), 12u);
    Step(60);
    for (float v : values) EXPECT_EQ(v, 1.0f) << "a tween made from a reserved state runs as any other";
}

TEST_F(TweenManagerTest, AHandleOfAnEndedTweenNeverReachesTheTweenThatReusesItsState) {
    Tween ended = tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 0.25f);
    Step(1);
    ASSERT_FALSE(ended.IsActive());
    float other = 0.0f;
    Tween next = tweens.FromTo<float>(
        &ownerB, [&](float v) { other = v; }, 0.0f, 8.0f, 1.0f);
    // Had these reached the new tween, the linear ease would give 2 after 0.25 s and the delay
    // would leave it at 0. Its own out-quad gives 8 * 0.4375 = 3.5.
    ended.SetEase(Ease::Linear).SetDelay(5.0f).OnComplete([] { ADD_FAILURE() << "a stale handle's callback"; });
    ended.Kill();
    ended.Complete();
    EXPECT_FALSE(ended.IsActive());
    EXPECT_TRUE(next.IsActive());
    Step(1);
    EXPECT_NEAR(other, 8.0f * (1.0f - 0.75f * 0.75f), kTol) << "its own ease (OutQuad) and no delay";
    Step(3);
    EXPECT_EQ(other, 8.0f);
}

// Calls back into the manager when it is destroyed, as a capture holding a handle-owning object may.
struct CallsBackWhenDropped {
    TweenManager* tweens;
    const void* other;
    // Shared by all copies of the object, so its use count tells how many are left.
    std::shared_ptr<int> made = std::make_shared<int>(0);
    CallsBackWhenDropped(TweenManager* t, const void* o) : tweens(t), other(o) {}
    CallsBackWhenDropped(const CallsBackWhenDropped&) = default;
    ~CallsBackWhenDropped() {
        // The destructor's body runs before its members go, so its own share still counts and 1
        // means the last copy. The temporaries made while the callback is handed over are
        // destroyed too and must not act.
        if (made.use_count() != 1) return;  // only the last copy
        tweens->Kill(other);
        // Creating a tween here may change the manager's storage while it is still dropping the
        // ended one, which is the case the test is after.
        tweens->DelayedCall(other, 0.0f, [] {});
    }
    void operator()() const {}
};

TEST_F(TweenManagerTest, ACaptureThatCallsBackAsItsTweenIsDroppedLeavesTheManagerWhole) {
    tweens.DelayedCall(&ownerB, 10.0f, [] {});
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 1.0f, 0.25f).OnComplete(CallsBackWhenDropped(&tweens, &ownerB));
    Step(1);  // the tween ends; dropping its callback kills ownerB's wait and makes a new one
    EXPECT_EQ(value, 1.0f);
    // ownerA's tween is gone and the 10 s wait was killed, so the one left is the call made by the
    // destructor.
    EXPECT_EQ(tweens.count(), 1u);
    EXPECT_TRUE(tweens.IsTweening(&ownerB));
    Step(1);
    // Only the new call with no delay can be over after this frame; the old 10 s wait would still
    // be counted.
    EXPECT_EQ(tweens.count(), 0u);
    // An ordinary tween run afterwards shows that the manager still hands out and plays tweens as
    // before.
    tweens.FromTo<float>(&ownerA, Write(), 0.0f, 2.0f, 0.25f);
    Step(1);
    EXPECT_EQ(value, 2.0f);
}

}  // namespace
}  // namespace engine
