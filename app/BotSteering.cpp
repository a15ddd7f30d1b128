#include "app/BotSteering.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace {

// Metres from the target at which the run counts as arrived: the hoop's trigger and a circle's
// are wider than that, so a heading that gets this close has reached it.
constexpr float kArrived = 0.4f;
// Weights of the choice, in metres of progress: a metre inside the margin costs this much, a
// touch costs far more than any run can gain (a later touch a little less, so a cornered bot
// still picks the way that leaves it the most time), and turning right round costs this much.
constexpr float kMarginWeight = 15.0f;
constexpr float kTouchCost = 1000.0f;
constexpr float kTouchTimeWeight = 100.0f;
constexpr float kTurnWeight = 0.3f;

glm::vec2 Unit(glm::vec2 v, glm::vec2 otherwise) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : otherwise;
}

float Ramp(float speed, float maxSpeed, float accelerationTime, float dt) {
    if (accelerationTime <= 0.0f) return maxSpeed;
    return std::min(maxSpeed, speed + maxSpeed * dt / accelerationTime);
}

}  // namespace

BotSteering::Outcome BotSteering::Play(const Situation& s, glm::vec2 heading) const {
    struct Moving {
        Defender d;
        float diveLeft;
        bool down;
    };
    std::vector<Moving> defenders;
    defenders.reserve(s.defenders.size());
    for (const Defender& d : s.defenders) defenders.push_back({d, diveTime, false});

    Outcome out;
    glm::vec2 p = s.player;
    float speed = s.playerSpeed;
    const int steps = std::max(1, static_cast<int>(std::lround(horizon / step)));
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) * step;
        speed = Ramp(speed, s.playerMaxSpeed, s.playerAccelerationTime, step);
        p = glm::clamp(p + heading * speed * step, s.boundsMin, s.boundsMax);
        for (Moving& m : defenders) {
            if (m.down) continue;
            Defender& d = m.d;
            const glm::vec2 toPlayer = p - d.position;
            const float distance = glm::length(toPlayer);
            switch (d.mode) {
                case Defender::Mode::Waiting:
                    if (distance <= d.detectionRange) d.mode = Defender::Mode::Rushing;
                    break;
                case Defender::Mode::Rushing:
                    // It turns faster than the player can slip round it: it faces the player.
                    d.forward = Unit(toPlayer, d.forward);
                    if (distance < d.jumpRange) {
                        d.mode = Defender::Mode::Diving;
                    } else {
                        d.speed = Ramp(d.speed, d.maxSpeed, d.accelerationTime, step);
                        d.position += d.forward * d.speed * step;
                    }
                    break;
                case Defender::Mode::Diving:
                    d.position += d.forward * d.speed * step;
                    m.diveLeft -= step;
                    if (m.diveLeft <= 0.0f) m.down = true;
                    break;
            }
            const float gap = glm::length(p - d.position) - contact;
            out.clearance = std::min(out.clearance, gap);
            if (gap <= 0.0f && !m.down) {
                out.touched = true;
                out.touchTime = t;
                out.end = p;
                return out;
            }
        }
        if (glm::length(s.target - p) < kArrived) break;
    }
    out.end = p;
    return out;
}

glm::vec2 BotSteering::Choose(const Situation& s, glm::vec2 previous) const {
    const glm::vec2 toward = Unit(s.target - s.player, glm::vec2(0.0f, 1.0f));
    const float start = glm::length(s.target - s.player);
    glm::vec2 best = toward;
    float bestScore = -1e30f;
    const int n = std::max(4, headings);
    // The fan starts on the straight line, so among equal scores the direct way wins.
    for (int i = 0; i < n; ++i) {
        const float a = glm::radians(360.0f * static_cast<float>(i) / static_cast<float>(n));
        const glm::vec2 h(toward.x * std::cos(a) - toward.y * std::sin(a),
                          toward.x * std::sin(a) + toward.y * std::cos(a));
        const Outcome o = Play(s, h);
        float score = start - glm::length(s.target - o.end);
        if (o.touched) {
            score -= kTouchCost - kTouchTimeWeight * o.touchTime;
        } else if (o.clearance < margin) {
            score -= kMarginWeight * (margin - o.clearance);
        }
        score -= kTurnWeight * (1.0f - glm::dot(h, Unit(previous, toward)));
        if (score > bestScore) bestScore = score, best = h;
    }
    return best;
}
