/*
 * Exercises the scalar, vector and rotation helpers of engine::Math, largely through tables of
 * hand-worked inputs and results. Results that may carry rounding go through EXPECT_NEAR, VecNear
 * or SameRotation, while those that must be exact use EXPECT_EQ. The rotation tests also pin the
 * conventions: angles in degrees, z forward and y up in a left-handed frame, and Euler turns
 * applied roll first, then pitch, then yaw. SameRotation and the Euler read-back test rely on
 * Angle and DeltaAngle, which are themselves under test here, so a mistake in those two can show
 * up as failures elsewhere.
 */
#include "engine/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {
namespace {

using namespace engine::Math;

// An absolute tolerance, so how strict it is depends on the size of the values compared.
constexpr float kTol = 1e-5f;

::testing::AssertionResult VecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    // Each component is held to the tolerance by itself, not the length of the difference. A NaN
    // component makes its comparison false and so ends in the failure branch.
    glm::vec3 d = glm::abs(actual - expected);
    if (d.x <= tolerance && d.y <= tolerance && d.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// Same orientation, whichever of the two quaternions (q or -q) encodes it.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float degrees = 1e-2f) {
    // Relies on Angle giving 0 for q against -q; a component-wise comparison would reject that
    // pair although both turn vectors alike. The limit is in degrees.
    float angle = Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// ---- scalars ---------------------------------------------------------------------------------

TEST(MathScalars, RoundToIntSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        int expected;
    };
    // Halves go to the even side, so 2.5 gives 2 but 3.5 gives 4, and the negative halves mirror
    // them. Rounding halves away from zero would fail on 2.5, 0.5 and their negatives; the values
    // off the half check ordinary rounding.
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2},
                          {2.4f, 2}, {2.6f, 3}, {-0.4f, 0},  {-2.6f, -3}, {7.0f, 7}, {-0.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.value), c.expected) << "value " << c.value;
}

TEST(MathScalars, WrappingFunctions) {
    struct Case {
        const char* name;
        float actual;
        float expected;
    };
    // Repeat wraps into [0, length), so -10 becomes 350 and 720 becomes 0. PingPong has a period
    // of twice the length: with length 2, the value 3 is one past the peak and comes back as 1.
    // DeltaAngle answers in (-180, 180], which is why a target of -180 reads as +180. LerpAngle
    // goes the short way but does not wrap its result: 350 + 20 * 0.5 is 360, and a result of 0
    // would fail here.
    const Case cases[] = {
        {"Repeat(370, 360)", Repeat(370.0f, 360.0f), 10.0f},
        {"Repeat(-10, 360)", Repeat(-10.0f, 360.0f), 350.0f},
        {"Repeat(720, 360)", Repeat(720.0f, 360.0f), 0.0f},
        {"PingPong(3, 2)", PingPong(3.0f, 2.0f), 1.0f},
        {"PingPong(4, 2)", PingPong(4.0f, 2.0f), 0.0f},
        {"PingPong(5, 2)", PingPong(5.0f, 2.0f), 1.0f},
        {"PingPong(-0.5, 2)", PingPong(-0.5f, 2.0f), 0.5f},
        {"DeltaAngle(10, 350)", DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle(350, 10)", DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle(0, 180)", DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle(0, -180)", DeltaAngle(0.0f, -180.0f), 180.0f},
        {"DeltaAngle(-720, 45)", DeltaAngle(-720.0f, 45.0f), 45.0f},
        {"MoveTowardsAngle(350, 10, 5)", MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
        {"MoveTowardsAngle(350, 10, 30)", MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f},
        {"LerpAngle(350, 10, 0.5)", LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
    };
    // Neighbouring floats around 350 lie about 3e-5 apart, more than kTol, so for the larger
    // angles this amounts to an exact comparison.
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, kTol) << c.name;
}

TEST(MathScalars, InterpolationAndClamping) {
    struct Case {
        const char* name;
        float actual;
        float expected;
    };
    // SmoothStep follows 3t² - 2t³: t = 0.25 gives 0.1875 - 0.03125 = 0.15625, and between 10 and
    // 20 that becomes 11.5625. InverseLerp on the reversed range is (2.5 - 10) / (0 - 10) = 0.75,
    // and on an empty range it must give 0 instead of dividing by zero. Sign has no zero result:
    // both zeros count as positive.
    const Case cases[] = {
        {"Lerp clamps t", Lerp(0.0f, 10.0f, 1.5f), 10.0f},
        {"Lerp clamps negative t", Lerp(0.0f, 10.0f, -1.0f), 0.0f},
        {"LerpUnclamped", LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f},
        {"InverseLerp middle", InverseLerp(0.0f, 10.0f, 5.0f), 0.5f},
        {"InverseLerp reversed range", InverseLerp(10.0f, 0.0f, 2.5f), 0.75f},
        {"InverseLerp clamps", InverseLerp(0.0f, 10.0f, 20.0f), 1.0f},
        {"InverseLerp empty range", InverseLerp(2.0f, 2.0f, 5.0f), 0.0f},
        {"SmoothStep 0.5", SmoothStep(0.0f, 1.0f, 0.5f), 0.5f},
        {"SmoothStep 0.25", SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f},
        {"SmoothStep scaled", SmoothStep(10.0f, 20.0f, 0.25f), 11.5625f},
        {"MoveTowards step", MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards down", MoveTowards(0.0f, -10.0f, 3.0f), -3.0f},
        {"MoveTowards lands", MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
        {"Clamp above", Clamp(5.0f, 0.0f, 3.0f), 3.0f},
        {"Clamp01 below", Clamp01(-0.5f), 0.0f},
        {"Sign of zero", Sign(0.0f), 1.0f},
        {"Sign of -0", Sign(-0.0f), 1.0f},
        {"Sign negative", Sign(-3.0f), -1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, kTol) << c.name;
    // Integer arguments must work too, and are compared exactly.
    EXPECT_EQ(Clamp(7, 0, 5), 5);
    EXPECT_EQ(Clamp(-7, 0, 5), 0);
}

TEST(MathScalars, ApproximatelyScalesWithMagnitude) {
    // Adding 1e-7f lands on the very next float after 1, so this is the smallest difference
    // possible there.
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    // The gap of 0.5 is far larger than the one rejected at 1.0, but relative to a million it is
    // only 5e-7.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    // Next to zero a purely relative tolerance would shrink to nothing. The smallest denormal
    // still has to pass, while 1e-30 must already count as different, so the absolute floor lies
    // between them.
    EXPECT_TRUE(Approximately(0.0f, 1e-45f));
    EXPECT_FALSE(Approximately(0.0f, 1e-30f));
}

// ---- vectors ---------------------------------------------------------------------------------

TEST(MathVectors, MoveTowardsStepsAlongTheLineAndLandsExactly) {
    // The target is 5 away (a 3-4-5 triangle), so a step of 2 covers two fifths of each component.
    EXPECT_TRUE(VecNear(MoveTowards(glm::vec3(0.0f), glm::vec3(3.0f, 4.0f, 0.0f), 2.0f), {1.2f, 1.6f, 0.0f}, kTol));
    glm::vec3 target{0.1f, 0.2f, 0.3f};
    // The distance is about 0.37, less than the step of 1. Exact equality demands that the target
    // itself comes back, so callers can compare against it to see that they have arrived.
    EXPECT_EQ(MoveTowards(glm::vec3(0.0f), target, 1.0f), target);
}

TEST(MathVectors, ColourLerpMovesEveryChannelIncludingAlpha) {
    glm::vec4 c = Lerp(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), 0.25f);
    EXPECT_NEAR(c.r, 0.75f, kTol);
    EXPECT_NEAR(c.b, 0.25f, kTol);
    EXPECT_NEAR(c.a, 0.75f, kTol);
    EXPECT_EQ(Lerp(glm::vec4(0.0f), glm::vec4(1.0f), 3.0f), glm::vec4(1.0f));
}

TEST(MathVectors, AngleAndSignedAngle) {
    struct Case {
        glm::vec3 from, to, axis;
        float unsignedDegrees, signedDegrees;
    };
    // The sign comes from the side of the axis on which from × to falls, so flipping the axis
    // flips the sign. In the row about x, (0, 0, 2) × (0, 3, 3) is (-6, 0, 0), which points
    // against the axis and gives -45. Lengths do not matter, and a zero vector yields 0 instead of
    // NaN.
    const Case cases[] = {
        // Forward turning to the right, seen from above, is clockwise in a left-handed frame.
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90.0f, 90.0f},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 90.0f, -90.0f},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, 90.0f, -90.0f},
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 90.0f, -90.0f},
        {{0, 0, 1}, {1, 0, 1}, {0, 1, 0}, 45.0f, 45.0f},
        {{0, 0, 2}, {0, 3, 3}, {1, 0, 0}, 45.0f, -45.0f},
        // Opposite vectors have no turning direction; the sign of zero is +.
        {{0, 0, 1}, {0, 0, -1}, {0, 1, 0}, 180.0f, 180.0f},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Angle(c.from, c.to), c.unsignedDegrees, 1e-4f);
        EXPECT_NEAR(SignedAngle(c.from, c.to, c.axis), c.signedDegrees, 1e-4f);
    }
}

// ---- rotations -------------------------------------------------------------------------------

TEST(MathRotations, EulerTurnsAxesTheWayTheGameExpects) {
    struct Case {
        const char* name;
        glm::quat rotation;
        glm::vec3 input, expected;
    };
    // The sine and cosine of 45 degrees, about 0.7071.
    const float h = std::sqrt(0.5f);
    // A negative pitch looks up. For (-45, 225, 0) the pitch takes forward to (0, h, h), then the
    // yaw spreads the z part h over x and z as h·sin 225 = -0.5 and h·cos 225 = -0.5, leaving y
    // alone. The axis (0, 2, 0) checks that AngleAxis accepts an axis that is not of unit length.
    const Case cases[] = {
        {"yaw +90 turns forward right", Euler(0, 90, 0), Forward, {1, 0, 0}},
        {"AngleAxis matches yaw", AngleAxis(90, {0, 2, 0}), Forward, {1, 0, 0}},
        {"pitch +90 looks down", Euler(90, 0, 0), Forward, {0, -1, 0}},
        {"roll +90 turns right to up", Euler(0, 0, 90), Right, {0, 1, 0}},
        // Order: the pitch is applied before the yaw, so the yaw cannot move a straight-down look.
        {"pitch then yaw", Euler(90, 90, 0), Forward, {0, -1, 0}},
        // Order: the roll is applied first, then the yaw carries its result round.
        {"roll then yaw", Euler(0, 90, 90), Up, {0, 0, 1}},
        // Looking up with the heading reversed, as the camera does for a sky shot.
        {"(-90, h+180, 0), h = 0", Euler(-90, 180, 0), Forward, {0, 1, 0}},
        {"(-90, h+180, 0), h = 37", Euler(-90, 217, 0), Forward, {0, 1, 0}},
        {"(-45, h+180, 0), h = 0", Euler(-45, 180, 0), Forward, {0, h, -h}},
        {"(-45, h+180, 0), h = 90", Euler(-45, 270, 0), Forward, {-h, h, 0}},
        {"(-45, h+180, 0), h = -90", Euler(glm::vec3(-45, 90, 0)), Forward, {h, h, 0}},
        {"(-45, h+180, 0), h = 45", Euler(-45, 225, 0), Forward, {-0.5f, h, -0.5f}},
    };
    for (const Case& c : cases) EXPECT_TRUE(VecNear(c.rotation * c.input, c.expected, 1e-5f)) << c.name;

    // A quaternion stores the half angle: 90 degrees about y gives w = cos 45 and y = sin 45.
    // Checking components also pins the sign, which rotating vectors cannot reveal.
    glm::quat yaw = Euler(0, 90, 0);
    EXPECT_NEAR(yaw.w, h, 1e-6f);
    EXPECT_NEAR(yaw.y, h, 1e-6f);
    EXPECT_NEAR(yaw.x, 0.0f, 1e-6f);
    EXPECT_NEAR(yaw.z, 0.0f, 1e-6f);
}

TEST(MathRotations, EulerAnglesReadsBackInZeroTo360) {
    struct Case {
        glm::vec3 input, expected;
    };
    // Read-back gives one standard triple per orientation, so the input need not return unchanged
    // even after wrapping; the expected column holds that standard form.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 200, 45}, {350, 200, 45}},
        {{80, 350, 170}, {80, 350, 170}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 720.5f}, {0, 0, 0.5f}},
        // Pitch beyond 90 is the same orientation as a smaller pitch facing the other way.
        {{100, 0, 0}, {80, 180, 180}},
        // At the poles the roll folds into the yaw: looking straight down, a roll is a yaw the other
        // way; looking straight up it is a yaw the same way.
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        glm::vec3 e = EulerAngles(Euler(c.input));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper bound is strict: a tiny negative angle plus 360 can round to exactly 360
            // in float, and that has to come out as 0.
            EXPECT_LT(e[i], 360.0f);
            // DeltaAngle measures across the wrap, so a reading of 359.9995 against an expected 0
            // counts as 0.0005 off, not as almost 360.
            EXPECT_NEAR(DeltaAngle(e[i], c.expected[i]), 0.0f, 2e-3f)
                << "axis " << i << " of (" << c.input.x << ", " << c.input.y << ", " << c.input.z << ")";
        }
    }
}

TEST(MathRotations, EulerAnglesRoundTripsEveryOrientationOfAGrid) {
    // The steps are exact in float, so each loop reaches both ends: 17 × 13 × 9 = 1989
    // orientations. The pitch values include both poles at ±90 as well as pitches beyond them.
    for (float x = -180.0f; x <= 180.0f; x += 22.5f) {
        for (float y = -180.0f; y <= 180.0f; y += 30.0f) {
            for (float z = -180.0f; z <= 180.0f; z += 45.0f) {
                glm::quat q = Euler(x, y, z);
                // Orientations are compared, not angles, because different triples can describe
                // the same turn.
                EXPECT_TRUE(SameRotation(Euler(EulerAngles(q)), q)) << x << ", " << y << ", " << z;
            }
        }
    }
}

TEST(MathRotations, LookRotation) {
    EXPECT_TRUE(SameRotation(LookRotation(Forward), Identity));
    EXPECT_TRUE(SameRotation(LookRotation({1, 0, 1}), Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(LookRotation({0, 1, 1}), Euler(-45, 0, 0)));
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, -3}), Euler(0, 180, 0)));
    // The up hint rolls the rotation: with up = right the object's up points right.
    EXPECT_TRUE(SameRotation(LookRotation(Forward, Right), Euler(0, 0, -90)));

    // Neither argument has unit length, so both must be normalised. With forward on x and up on y,
    // right is up × forward = (0, 0, -1).
    glm::quat q = LookRotation({2, 0, 0}, {0, 5, 0});
    EXPECT_TRUE(VecNear(q * Forward, {1, 0, 0}, kTol));
    EXPECT_TRUE(VecNear(q * Up, {0, 1, 0}, kTol));
    EXPECT_TRUE(VecNear(q * Right, {0, 0, -1}, kTol));

    // Up not perpendicular to forward: forward is kept exactly, up only as far as possible.
    glm::quat tilted = LookRotation({0, 0, 1}, {0, 1, 1});
    EXPECT_TRUE(VecNear(tilted * Forward, {0, 0, 1}, kTol));
    EXPECT_TRUE(VecNear(tilted * Up, {0, 1, 0}, kTol));

    // Degenerate inputs still give a rotation, and forward still lands where asked.
    EXPECT_TRUE(SameRotation(LookRotation(glm::vec3(0.0f)), Identity));
    EXPECT_TRUE(VecNear(LookRotation({0, -1, 0}) * Forward, {0, -1, 0}, kTol));
}

TEST(MathRotations, FromToRotationMapsDirections) {
    struct Case {
        glm::vec3 from, to;
    };
    // Includes opposite pairs, where the cross product is zero and any perpendicular axis would
    // do, and an identical pair, which must give no turn. The lengths vary because only directions
    // count.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {0, 0, -1}},    {{1, 0, 0}, {-1, 0, 0}},
        {{0, 2, 0}, {0, 0, 5}}, {{1, 2, 3}, {-3, 1, 0.5f}}, {{0, 1, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        glm::quat q = FromToRotation(c.from, c.to);
        EXPECT_TRUE(VecNear(q * glm::normalize(c.from), glm::normalize(c.to), 1e-5f));
        // Landing on the target still allows extra twist about it; equal angles show that the
        // rotation is the shortest one.
        EXPECT_NEAR(Angle(q, Identity), Angle(c.from, c.to), 1e-2f);
    }
    EXPECT_TRUE(SameRotation(FromToRotation(Forward, Right), Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(FromToRotation(glm::vec3(0.0f), Right), Identity));
}

TEST(MathRotations, SlerpTakesTheShortWayAndClampsT) {
    // The three calls share one arc: half of 90 is 45, t = 2 is held at the end, and the unclamped
    // form runs on to 1.5 × 90 = 135.
    EXPECT_TRUE(SameRotation(Slerp(Identity, Euler(0, 90, 0), 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Slerp(Identity, Euler(0, 90, 0), 2.0f), Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(Identity, Euler(0, 90, 0), 1.5f), Euler(0, 135, 0)));
    // 10 -> 350 degrees of yaw passes through 0, not 180, whichever sign the quaternion carries.
    EXPECT_TRUE(SameRotation(Slerp(Euler(0, 10, 0), Euler(0, 350, 0), 0.5f), Identity));
    // Negating one quaternion makes the dot product change sign, so Slerp has to flip one side to
    // stay on the 20 degree arc instead of the 340 degree one.
    EXPECT_TRUE(SameRotation(Slerp(Euler(0, 10, 0), -Euler(0, 350, 0), 0.5f), Identity));
    EXPECT_NEAR(glm::length(Slerp(Euler(10, 20, 30), Euler(40, 50, 60), 0.3f)), 1.0f, 1e-6f);
}

TEST(MathRotations, QuaternionAngleAndRotateTowards) {
    EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20.0f, 1e-3f);
    EXPECT_NEAR(Angle(Identity, Euler(0, 180, 0)), 180.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(RotateTowards(Identity, Euler(0, 90, 0), 30.0f), Euler(0, 30, 0)));
    glm::quat target = Euler(0, 90, 0);
    // Only 10 degrees remain, less than the allowed 30, so the target must come back component for
    // component; even its negated twin would fail.
    EXPECT_EQ(RotateTowards(Euler(0, 80, 0), target, 30.0f), target);
}

}  // namespace
}  // namespace engine
