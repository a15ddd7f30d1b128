#pragma once
// The bot's eye for the court: it picks the ground heading to run by trying a fan of headings and
// playing each one forward for a moment against a plain model of the defenders, the one a player
// builds after a few levels: a waiting defender stays put until the player comes within its
// detection range, then runs at the player; under its dive range it throws itself straight ahead
// along its facing for a fixed time and stays down. A heading that brushes a defender in that
// moment loses to one that does not; among safe ones the one that gains most on the target wins,
// with a little weight for keeping the heading it had.
//
// Ground positions are (x, z) in metres, +z down the court toward the hoop. Pure: it reads only
// what it is given, so the same situation always gives the same heading.
#include <vector>

#include <glm/vec2.hpp>

class BotSteering {
public:
    struct Defender {
        enum class Mode { Waiting, Rushing, Diving };
        glm::vec2 position{0.0f};
        glm::vec2 forward{0.0f, -1.0f};  // unit, the way it faces (and dives)
        float speed = 0.0f;              // metres per second now
        Mode mode = Mode::Waiting;
        float detectionRange = 6.0f;  // metres: at or below it a waiting defender rushes
        float jumpRange = 3.5f;       // metres: below it a rushing defender dives
        float maxSpeed = 7.0f;
        float accelerationTime = 0.25f;  // seconds of its ramp to full speed
    };

    struct Situation {
        glm::vec2 player{0.0f};
        float playerSpeed = 0.0f;
        float playerMaxSpeed = 7.0f;
        float playerAccelerationTime = 0.25f;
        glm::vec2 target{0.0f, 10.0f};
        // The court's clamp: the player never leaves this box.
        glm::vec2 boundsMin{-1e6f}, boundsMax{1e6f};
        std::vector<Defender> defenders;
    };

    // ---- tuning
    float horizon = 1.5f;       // seconds each heading is played forward
    float step = 1.0f / 30.0f;  // seconds of one step of that play
    float contact = 0.62f;      // metres between centres at which a defender's hitbox touches the player
    float margin = 0.6f;        // metres past contact it likes to keep
    float diveTime = 0.86f;     // seconds a dive carries a defender before it goes down (about 6 m)
    int headings = 48;          // the fan: this many headings round the full circle

    // The heading (unit) to run now; `previous` is the one it ran last.
    glm::vec2 Choose(const Situation& s, glm::vec2 previous) const;

    // What running `heading` for the horizon leads to.
    struct Outcome {
        bool touched = false;    // a defender reached the player
        float touchTime = 0.0f;  // seconds until then
        float clearance = 1e6f;  // the least distance between centres, minus contact
        glm::vec2 end{0.0f};     // where the player is at the end (or at the touch)
    };
    Outcome Play(const Situation& s, glm::vec2 heading) const;
};
