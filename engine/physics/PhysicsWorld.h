#pragma once
// The world's physics: a Bullet dynamics world mirroring the enabled colliders, bodies, character
// controllers and joints of the scene.
//
// Each fixed step (after the components' FixedUpdate and the sequences waiting for the step):
//   1. bring Bullet up to date: new, changed or removed components; static colliders, kinematic
//      bodies and controllers take their pose from the transforms;
//   2. apply the forces and velocity changes queued on the bodies;
//   3. step Bullet once by the step length (no substeps, no interpolation: same inputs, same results);
//   4. write the dynamic bodies' poses to their transforms (parents first);
//   5. dispatch OnTriggerEnter for overlaps that began, then OnCollisionEnter for contacts that began,
//      in a fixed order (the order in which the colliders were enabled).
// The callbacks go to every component of the collider's object (and of its body's object, when the
// body sits higher up), enabled or not, so a disabled behaviour can switch itself on in response.
// Components may enable, disable or destroy colliders from those callbacks: a pair already found is
// still reported to both sides unless one of its colliders was destroyed; a collider disabled and
// enabled again while overlapping begins a new overlap.
//
// Trigger entry needs a moving side: a Rigidbody (kinematic or not) or a CharacterController. Contacts
// are found at the start of a step, so a fast body is reported one step after it arrived.
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/System.h"
#include "engine/physics/Collision.h"

namespace engine {

class World;
class Collider;
class Rigidbody;
class Joint;
class CharacterController;

// One collider as Bullet holds it, for a debug view that draws the physics world over the scene.
struct PhysicsDebugShape {
    const Collider* collider = nullptr;
    int kind = 0;              // Collider::Kind as an int: Box, Sphere, Capsule, Character
    glm::vec3 position{0.0f};  // centre of the shape, world space
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Box: half extents. Sphere: (radius, 0, 0). Capsule and controller: (radius, half the length of the
    // straight part, axis 0/1/2 in the shape's own frame).
    glm::vec3 dims{0.0f};
    bool trigger = false;
    bool simulated = false;  // on a dynamic (not kinematic) body
};

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world's physics system, added on first use.
    static PhysicsWorld& Of(World& world);

    glm::vec3 gravity() const { return gravityVector; }
    void SetGravity(const glm::vec3& g);

    void FixedStep(World& world, float step) override;

    // Brings Bullet up to date with the components and the transforms of non-dynamic objects, as
    // step 1 above: only what moved since the last sync is posed again, and only the bounding boxes
    // of what was posed (and of the bodies the last step moved) are redone. Queries do this
    // themselves; call it after moving static colliders by hand only to see the result in Bullet's
    // own state.
    void SyncTransforms();

    // First solid collider along the ray within maxDistance whose object's layer bit is in
    // layerMask. Triggers, and colliders the ray starts inside, are ignored.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = ~0);

    // Every collider in the physics world, where Bullet has it (as of the last step or query).
    std::vector<PhysicsDebugShape> DebugShapes() const;

    // Number of physics steps taken so far.
    unsigned long long stepCount() const { return steps; }

    // For weighing a frame against Bullet's own work on the same bodies (bench/): SaveBodies keeps
    // every body's pose and velocities as Bullet holds them, StepBulletAlone steps Bullet once by
    // `step` with nothing of ours around it (no sync, forces, write-back or callbacks), and
    // RestoreBodies puts the kept state back, so the game goes on from where it was.
    struct SavedBodies;
    std::shared_ptr<const SavedBodies> SaveBodies() const;
    void RestoreBodies(const SavedBodies& saved);
    void StepBulletAlone(float step);
    // Time Bullet spends answering queries (rays, and a character's overlap tests, sweeps and
    // placing), summed while timing is on. Off by default: play reads no clock for it.
    void TimeQueries(bool on) { queryTiming = on; }
    double querySeconds() const { return queryTime; }

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class CharacterController;

    // SyncTransforms as far as a query needs it: shapes and poses (see Impl::SyncFor).
    void SyncForQuery();
    void MakeRoom(Collider& c);  // a record kept ready for it until it is destroyed
    void Add(Collider& c);
    void Remove(Collider& c);  // out of Bullet (disabled); callbacks may still name it this step
    void Forget(Collider& c);  // destroyed: never named in a callback again
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Add(Joint& j);
    void Remove(Joint& j);
    void MarkDirty(Joint& j);
    void CaptureFrames(Joint& j);
    CollisionFlags MoveCharacter(CharacterController& c, const glm::vec3& displacement, glm::vec3& moved);

    std::unique_ptr<Impl> impl;
    glm::vec3 gravityVector{0.0f, -9.81f, 0.0f};
    unsigned long long steps = 0;
    bool queryTiming = false;
    double queryTime = 0.0;
};

}  // namespace engine
