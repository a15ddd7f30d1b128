#pragma once
// Inside of PhysicsWorld: the Bullet objects that mirror the components. Included only by the
// physics sources, so the rest of the engine and the game never see Bullet.
//
// Mapping:
//   - a Rigidbody is one btRigidBody whose compound shape holds the solid colliders attached to it;
//     the body's frame is its object's pose shifted to the centre of the colliders (comOffset);
//   - every other collider (static, trigger, character controller) is a btCollisionObject of its own;
//     triggers carry CF_NO_CONTACT_RESPONSE, so Bullet reports their overlaps without pushing;
//   - broadphase groups (below) keep out the pairs nobody listens to (static against static); a body
//     without colliders pairs with nothing, its empty shape could meet nothing;
//   - a kinematic body without colliders and without a joint in Bullet is not posed there: nothing
//     in Bullet could feel it (the bones of an animated rig, dozens, whose colliders come on only
//     when it falls). Its velocity, which Bullet works out from the poses it is given, reads zero;
//   - a joint whose two sides are held (kinematic bodies, or one and the world) is kept out of
//     Bullet until one of them is simulated: it could move neither.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class Joint;
class Transform;

namespace physics_detail {

// Broadphase groups and what each may pair with. Masks are symmetric.
enum Group : int {
    kDynamic = 1 << 0,
    kStatic = 1 << 1,
    kKinematic = 1 << 2,
    kCharacter = 1 << 3,
    kStaticTrigger = 1 << 4,
    kBodyTrigger = 1 << 5,
    kQuery = 1 << 6,
    kAll = 0x7f,
};
int MaskOf(int group);

// userIndex of a btCollisionObject says what its user pointer is.
enum Owner : int { kOwnerCollider = 1, kOwnerBody = 2 };

// The object a Bullet object stands for (a collider's, or a body's); null for anything else.
GameObject* OwnerObject(const btCollisionObject* o);

btVector3 ToBt(const glm::vec3& v);
glm::vec3 ToGlm(const btVector3& v);
btQuaternion ToBt(const glm::quat& q);
glm::quat ToGlm(const btQuaternion& q);
btTransform PoseOf(const Transform& t);  // the object's world pose, scale left out

struct BodyRec;

// What a collider's shape was built from; a change rebuilds it.
struct ShapeKey {
    int kind = -1;
    glm::vec3 dims{0.0f};    // scaled: box half-extents; sphere (r); capsule (r, half segment, axis)
    glm::vec3 offset{0.0f};  // scaled local centre
    bool trigger = false;
    bool operator==(const ShapeKey&) const = default;
};
ShapeKey MakeKey(const Collider& c);
// The pose of a standalone collider's Bullet object.
btTransform StandalonePose(const Collider& c, const ShapeKey& k);

struct ColliderRec {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone (static, trigger, controller)
    BodyRec* body = nullptr;                    // compound child of this body
    Rigidbody* attached = nullptr;              // cached attachedRigidbody()
    bool built = false;
    int group = 0;
    // The transform's poseVersion and the key the standalone object's pose was last worked out
    // from: a collider that did not move is not posed again.
    bool posed = false;
    std::uint32_t posedVersion = 0;
    ShapeKey posedKey;
};

struct BodyRec {
    Rigidbody* rigidbody = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;  // stand-in shape for a body without colliders
    std::vector<ColliderRec*> children;       // solid colliders in its compound, in serial order
    glm::vec3 comOffset{0.0f};                // body frame origin in the object's (unscaled) frame
    bool shapeDirty = true;
    bool inWorld = false;
    // Values the Bullet body was last given, to notice changes of the public fields.
    float builtMass = -1.0f;
    int builtKinematic = -1;
    int builtGravity = -1;
    glm::vec3 builtGravityVector{0.0f};
    float builtDrag = -1.0f;
    float builtAngularDrag = -1.0f;
    unsigned builtConstraints = ~0u;
    // The object pose as read back right after the last write, to notice a transform moved by hand.
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool written = false;
    // The object pose as read at the last sync, and the transform's poseVersion then: a body whose
    // transform did not change since is not looked at again. A kinematic body stays there whatever
    // moves above it in the step.
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool synced = false;
    std::uint32_t syncedVersion = 0;
    int depth = 0;
    glm::vec3 preStepVelocity{0.0f};
    int joints = 0;  // constraints in Bullet that hold this body
};

struct JointRec {
    Joint* joint = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;
    bool dirty = true;
    // The joint frame in the joint object's frame and in the connected object's (or the world's),
    // fixed when first built and after Rebuild.
    bool haveFrames = false;
    const Rigidbody* connected = nullptr;
    btTransform objectFrameA = btTransform::getIdentity();
    btTransform objectFrameB = btTransform::getIdentity();
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // collider serials, lower first

struct TriggerSeen {
    PairKey key;
    Collider* a = nullptr;  // the collider of key.first
    Collider* b = nullptr;
};

// One point of a solid contact that begins this step, as seen from the pair's lower collider.
struct EnteringPoint {
    PairKey key;
    std::uint32_t order = 0;  // its place in Bullet's list, so sorting by key keeps point order
    ColliderRec* lo = nullptr;
    ColliderRec* hi = nullptr;
    glm::vec3 onA{0.0f}, onB{0.0f}, normalTowardsA{0.0f};
    float distance = 0.0f;
    float impulse = 0.0f;
};

// A solid contact that begins this step: its points are a run of the step's EnteringPoints.
struct ContactEnter {
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::size_t firstPoint = 0, pointCount = 0;
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Declared in the order Bullet needs them built; destroyed in reverse, the world first.
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::uint64_t nextSerial = 1;
    std::vector<std::unique_ptr<physics_detail::ColliderRec>> colliders;  // in serial order
    std::vector<std::unique_ptr<physics_detail::BodyRec>> bodies;         // in serial order
    std::vector<std::unique_ptr<physics_detail::JointRec>> joints;        // in serial order
    // Colliders come and go in play (a falling defender's bones): their lists are kept sorted by
    // address, looked up by halving, and a record taken out is kept for the next one in, with a
    // fresh serial, so that a fall allocates nothing once the world has had as many colliders.
    std::vector<std::pair<const Collider*, physics_detail::ColliderRec*>> colliderOf;
    std::vector<std::unique_ptr<physics_detail::ColliderRec>> spareColliders;
    std::size_t roomFor = 0;  // colliders awake and not destroyed
    // Room is made in steps of this many records beyond those: a collider that wakes for the
    // first time in play (a shot circle's trigger, switched on as its wait ends) finds its record
    // and its room already made, and only a shrink by more than a step gives records back.
    static constexpr std::size_t kRoomStep = 16;
    void KeepRoom();
    std::unordered_map<const Rigidbody*, physics_detail::BodyRec*> bodyOf;
    // Colliders that have been enabled at least once and are not destroyed: a callback may only be
    // made with a collider from this set.
    std::vector<const Collider*> alive;
    bool IsAlive(const Collider* c) const;
    bool attachmentsDirty = true;
    // Something a joint's constraint depends on changed (a joint added or to be rebuilt, a body
    // entering the world or switching between kinematic and simulated): the next sync looks at
    // every joint again.
    bool jointsDirty = true;

    // Sorted; kept with their capacity (and the scratch lists below) so that a step whose contacts
    // are those of the last one allocates nothing.
    std::vector<physics_detail::PairKey> triggerPairs;      // overlaps under way after the last step
    std::vector<physics_detail::PairKey> contactPairs;      // solid contacts under way after the last step
    std::vector<physics_detail::TriggerSeen> seenTriggers;  // this step's, one per contact point
    std::vector<physics_detail::PairKey> seenContacts;
    std::vector<physics_detail::EnteringPoint> enteringPoints;
    std::vector<std::pair<Collider*, Collider*>> triggerEnters;
    std::vector<physics_detail::ContactEnter> contactEnters;
    std::vector<Component*> receivers;  // of the contact being told
    Collision collision;                // the record handed to OnCollisionEnter, its points' capacity kept
    std::vector<physics_detail::BodyRec*> writeOrder;
    std::vector<btTransform> childPoses;                  // RebuildBody's, kept with its capacity
    std::vector<physics_detail::ColliderRec*> detaching;  // RemoveBody's
    // Bullet objects whose bounding box in the broadphase may no longer fit their pose or shape:
    // posed, added or reshaped since the last update, and the simulated bodies after a step. The
    // step redoes every box itself; a query between steps updates only these, in the world's
    // order, which leaves the broadphase as a full update would (the others' boxes are unchanged).
    std::vector<btCollisionObject*> staleBoxes;

    physics_detail::ColliderRec* Find(const Collider* c) const;
    physics_detail::BodyRec* Find(const Rigidbody* b) const;
    physics_detail::ColliderRec* RecOf(const btCollisionObject* o, int childIndex) const;
    // World pose of a collider's shape in Bullet.
    btTransform ChildPose(const physics_detail::ColliderRec& rec) const;

    void Detach(physics_detail::ColliderRec& rec);
    void RemoveBody(physics_detail::BodyRec& b);
    void Build(physics_detail::ColliderRec& rec, const physics_detail::ShapeKey& key);
    void RebuildBody(physics_detail::BodyRec& b);
    void UpdateBodyProperties(physics_detail::BodyRec& b, const glm::vec3& gravity);
    void CaptureFrames(physics_detail::JointRec& j);
    void BuildJoint(physics_detail::JointRec& j);
    // Takes the joint's constraint out of Bullet; it is built again at the next sync that may.
    void RemoveJointConstraint(physics_detail::JointRec& j);
    void SyncJoints();
    // What a sync is for. A query (a ray, a character's move) sees only shapes and poses: a body's
    // mass, gravity, drag and axis locks, and the pose of a body nothing in Bullet can feel, wait
    // for the sync before the step, which is the only reader of them.
    enum class SyncFor { Query, Step };
    void Sync(const glm::vec3& gravity, SyncFor purpose);
    void MarkStale(btCollisionObject& o) { staleBoxes.push_back(&o); }
    void Unlist(const btCollisionObject& o) { std::erase(staleBoxes, &o); }
    void UpdateStaleBoxes();
    void ApplyQueuedForces(float step);
    bool AnySimulated() const;     // a built body that is not kinematic
    bool simulatedInStep = false;  // AnySimulated() as the step's sync found it, for WriteBack
    void WriteBack();
    void CollectAndDispatch();
};

}  // namespace engine
