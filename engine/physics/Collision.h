#pragma once
// What the physics step reports to components: contacts of a collision, ray hits, and the flags of a
// character move. Plain records; the pointers stay valid for the duration of the callback only.
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    glm::vec3 point{0.0f};    // world position, halfway between the two surfaces
    glm::vec3 normal{0.0f};   // unit, from the other collider towards the one being told
    float separation = 0.0f;  // negative while the two shapes overlap
};

// Handed to OnCollisionEnter of the components of one side; every field describes the OTHER side.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // null when the other collider is static
    std::vector<ContactPoint> contacts;
    // Total impulse (N·s) the step applied to the side being told; zero for a contact that only grazed.
    glm::vec3 impulse{0.0f};
    // Velocity of the other side minus that of the side told, before the step that began the contact.
    glm::vec3 relativeVelocity{0.0f};
};

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// How Rigidbody::AddForce turns its vector into a velocity change at the next step (m = mass,
// dt = the step length).
enum class ForceMode {
    Force,          // Δv = F / m × dt   (newtons)
    Acceleration,   // Δv = F × dt       (m/s², mass ignored)
    Impulse,        // Δv = F / m        (N·s)
    VelocityChange  // Δv = F            (m/s, mass ignored)
};

// Bit flags; combine with | (RigidbodyConstraints::FreezePosition | RigidbodyConstraints::FreezeRotationY).
// Frozen axes are world axes: the step leaves that coordinate (or the turn about that axis) alone.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

// Which sides of a CharacterController touched something during one Move; bit flags.
enum class CollisionFlags : unsigned {
    None = 0,
    Sides = 1u << 0,
    Above = 1u << 1,
    Below = 1u << 2,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(unsigned(a) | unsigned(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(unsigned(a) & unsigned(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~unsigned(a) & unsigned(RigidbodyConstraints::FreezeAll));
}
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(unsigned(a) | unsigned(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(unsigned(a) & unsigned(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
// True when every bit of `flag` is set in `value`.
constexpr bool HasFlag(RigidbodyConstraints value, RigidbodyConstraints flag) { return (value & flag) == flag; }
constexpr bool HasFlag(CollisionFlags value, CollisionFlags flag) { return (value & flag) == flag; }

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace engine
