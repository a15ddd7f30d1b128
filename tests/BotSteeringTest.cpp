// The bot's steering: the model of a defender it plays headings against (wait, rush, a straight
// dive, down), and the choice of a heading that keeps clear of every defender while it gains on
// the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/BotSteering.h"

namespace {

using Mode = BotSteering::Defender::Mode;

BotSteering::Defender MakeDefender(glm::vec2 at, Mode mode = Mode::Waiting, glm::vec2 forward = {0.0f, -1.0f}) {
    BotSteering::Defender d;
    d.position = at;
    d.forward = forward;
    d.mode = mode;
    d.speed = mode == Mode::Waiting ? 0.0f : d.maxSpeed;
    return d;
}

// A 13 m court from z -2.5 to the hoop's trigger 21 m ahead, the player at its start running.
BotSteering::Situation Court(std::vector<BotSteering::Defender> defenders) {
    BotSteering::Situation s;
    s.player = {0.0f, 0.0f};
    s.playerSpeed = 7.0f;
    s.target = {0.0f, 21.0f};
    s.boundsMin = {-6.5f, -2.5f};
    s.boundsMax = {6.5f, 21.5f};
    s.defenders = std::move(defenders);
    return s;
}

TEST(BotSteering, ADefenderWakesAtItsRangeRushesAndDivesStraightAlongItsFacing) {
    const BotSteering steering;
    // Far off the line, it never wakes: the run straight on passes it.
    EXPECT_FALSE(steering.Play(Court({MakeDefender({6.2f, 6.0f})}), {0.0f, 1.0f}).touched);
    // A waiting one straight ahead wakes, rushes and dives into the player who runs at it.
    const BotSteering::Outcome ahead = steering.Play(Court({MakeDefender({0.0f, 9.0f})}), {0.0f, 1.0f});
    EXPECT_TRUE(ahead.touched);
    EXPECT_GT(ahead.touchTime, 0.3f) << "it needs its rush before it reaches the player";
    // A dive holds its line: running across it leaves it behind; running along it does not.
    const BotSteering::Situation dive = Court({MakeDefender({0.0f, 3.0f}, Mode::Diving)});
    EXPECT_TRUE(steering.Play(dive, {0.0f, 1.0f}).touched);
    EXPECT_FALSE(steering.Play(dive, {1.0f, 0.0f}).touched);
    // After the dive it lies down: a player standing past its reach is not touched.
    BotSteering::Situation late = Court({MakeDefender({0.0f, 9.0f}, Mode::Diving)});
    late.playerSpeed = 0.0f, late.playerMaxSpeed = 0.0f;
    EXPECT_FALSE(steering.Play(late, {0.0f, 1.0f}).touched);
}

TEST(BotSteering, TheChosenHeadingKeepsClearOfEveryDefenderAndStillGainsOnTheTarget) {
    struct Case {
        std::string what;
        std::vector<BotSteering::Defender> defenders;
    };
    const std::vector<Case> cases = {
        {"a defender waiting on the line", {MakeDefender({0.0f, 8.0f})}},
        {"one diving straight at the player", {MakeDefender({0.0f, 2.6f}, Mode::Diving)}},
        {"one rushing in from the right",
         {MakeDefender({3.5f, 3.0f}, Mode::Rushing, glm::normalize(glm::vec2(-3.5f, -3.0f)))}},
        {"two staggered left then right", {MakeDefender({-1.5f, 7.0f}), MakeDefender({1.5f, 13.0f})}},
        {"a wall with a gap right of centre",
         {MakeDefender({-4.0f, 10.0f}), MakeDefender({-1.5f, 10.0f}), MakeDefender({5.5f, 10.0f})}},
    };
    const BotSteering steering;
    for (const Case& c : cases) {
        const BotSteering::Situation s = Court(c.defenders);
        const glm::vec2 h = steering.Choose(s, {0.0f, 1.0f});
        EXPECT_NEAR(glm::length(h), 1.0f, 1e-4f) << c.what;
        const BotSteering::Outcome o = steering.Play(s, h);
        EXPECT_FALSE(o.touched) << c.what << ": heading (" << h.x << ", " << h.y << ")";
        EXPECT_GT(o.end.y, s.player.y) << c.what << ": it must not flee backwards when a way on is open";
    }
}

TEST(BotSteering, AnOpenCourtIsRunStraightAtTheTarget) {
    const BotSteering steering;
    BotSteering::Situation s = Court({});
    s.target = {3.0f, 12.0f};
    const glm::vec2 h = steering.Choose(s, {-1.0f, 0.0f});
    EXPECT_NEAR(glm::dot(h, glm::normalize(s.target - s.player)), 1.0f, 1e-3f);
}

}  // namespace
