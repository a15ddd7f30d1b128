/*
 * Builds the same busy scene twice, ticks both copies with the same frame times and requires their
 * states to match bit for bit. Build fills a scene, Runner and Counter add scripted movement and
 * event counts, and Snapshot flattens the outcome into floats that the test compares at intervals
 * and once more at the end. The comparison goes by position in the list, so both scenes must be
 * built in the same order and get the same moves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsScene.h"
#include "engine/physics/Joints.h"

using namespace physics_test;

namespace {

// A runner steered by a sine, as a drag would steer it.
struct Runner : Component {
    void Update() override {
        // Time comes from the world and not from a real clock, so both runners get the same input.
        // The sideways speed swings between -3 and 3 m/s, while the runner is pushed down and
        // forward at 3 m/s each.
        const float t = float(world().time().time);
        GetComponent<CharacterController>()->Move(glm::vec3(std::sin(t * 2.0f), -1.0f, 1.0f) *
                                                  world().time().deltaTime() * 3.0f);
    }
};

struct Counter : Component {
    int triggers = 0, collisions = 0;
    void OnTriggerEnter(Collider&) override { ++triggers; }
    void OnCollisionEnter(const Collision&) override { ++collisions; }
};

// Everything the physics does at once: a pile of boxes and balls, a jointed chain, a kinematic sweeper,
// a controller running through coins.
void Build(Scene& s) {
    s.Floor().AddComponent<Counter>();
    for (int i = 0; i < 12; ++i) {
        // Objects start 0.7 m apart in height with small sideways offsets, so they land unevenly
        // and tumble: number 5 starts at (0.6, 4.1, 0.2).
        const glm::vec3 p{0.3f * float(i % 3), 0.6f + 0.7f * float(i), 0.2f * float(i % 4)};
        GameObject& o = (i % 2) ? s.Ball("Ball" + std::to_string(i), p, 0.3f, 0.5f + 0.1f * float(i))
                                : s.Box("Box" + std::to_string(i), p, {0.5f, 0.4f, 0.6f});
        // Ball already comes with a body but Box does not; without this one the boxes would be
        // static.
        if (!(i % 2)) o.AddComponent<Rigidbody>().mass = 2.0f;
        o.transform().SetLocalRotation(glm::angleAxis(0.3f * float(i), glm::normalize(glm::vec3(1, 2, 3))));
        o.AddComponent<Counter>();
    }
    Rigidbody* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
        GameObject& link = s.Object("Link" + std::to_string(i), {4, 4.0f - 0.5f * float(i), 0});
        link.AddComponent<CapsuleCollider>(0.1f, 0.5f, 1).center = {0, -0.25f, 0};
        auto& rb = link.AddComponent<Rigidbody>();
        if (previous) {
            auto& j = link.AddComponent<ConeTwistJoint>();
            j.connectedBody = previous;
        } else {
            link.AddComponent<PinJoint>();
            // The push sets the pinned chain swinging, so the joints have work to do.
            rb.AddForce({0, 0, 200});
        }
        previous = &rb;
    }
    GameObject& sweeper = s.Box("Sweeper", {-3, 0.5f, 0}, {0.3f, 1, 3});
    sweeper.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& runner = s.Object("Runner", {-6, 0, -6}, "Player");
    auto& cc = runner.AddComponent<CharacterController>();
    cc.center = {0, 1, 0};
    runner.AddComponent<Runner>();
    runner.AddComponent<Counter>();
    for (int i = 0; i < 6; ++i) {
        // Coins run diagonally from (-6, 1, -4) to (-3.5, 1, 3.5), ahead of the runner, which
        // starts at z = -6 and weaves towards larger x.
        GameObject& coin = s.Box("Coin" + std::to_string(i), {-6.0f + 0.5f * float(i), 1, -4.0f + 1.5f * float(i)},
                                 {1, 1, 1});
        coin.GetComponent<BoxCollider>()->isTrigger = true;
        coin.AddComponent<Counter>();
    }
}

// Every float the simulation produced, in a fixed order.
std::vector<float> Snapshot(Scene& s) {
    std::vector<float> out;
    auto add = [&out](const float* p, int n) { out.insert(out.end(), p, p + n); };
    for (Counter* c : s.world.FindObjectsOfType<Counter>()) {
        out.push_back(float(c->triggers));
        out.push_back(float(c->collisions));
    }
    // The lambda is called at once and the vector it returns lives until the loop ends.
    for (Transform* t : [&] {
             std::vector<Transform*> ts;
             for (Collider* c : s.world.FindObjectsOfType<Collider>()) ts.push_back(&c->transform());
             return ts;
         }()) {
        const glm::vec3 p = t->position();
        const glm::quat q = t->rotation();
        add(&p.x, 3);
        // Reads four floats in a row starting at x, which relies on glm's default quaternion
        // layout of x, y, z, w.
        add(&q.x, 4);
    }
    for (Rigidbody* rb : s.world.FindObjectsOfType<Rigidbody>()) {
        const glm::vec3 v = rb->velocity(), w = rb->angularVelocity();
        add(&v.x, 3);
        add(&w.x, 3);
    }
    return out;
}

}  // namespace

TEST(Determinism, TwoIdenticalScenesSteppedAlikeStayBitIdentical) {
    auto a = std::make_unique<Scene>();
    auto filler = std::make_unique<std::vector<char>>(12345);  // the second scene lives at other addresses
    auto b = std::make_unique<Scene>();
    Build(*a);
    Build(*b);
    for (int frame = 0; frame < 300; ++frame) {
        // Three frames add up to 1/15 s, so the 300 frames cover about 6.7 s.
        const float dt = (frame % 3 == 0) ? 1.0f / 30.0f : 1.0f / 60.0f;  // uneven frames, whole steps
        a->world.Tick(dt);
        b->world.Tick(dt);
        for (Scene* scene : {a.get(), b.get()}) {
            engine::Transform& sweeper = scene->world.Find("Sweeper")->transform();
            // Moved after the tick, so the next tick is the first to see it. At 0.01 m a frame the
            // sweeper goes from x = -3 to about 0, where the pile stands.
            sweeper.SetLocalPosition(sweeper.localPosition() + glm::vec3(0.01f, 0.0f, 0.0f));
        }
        if (frame % 50 == 0) {
            const std::vector<float> sa = Snapshot(*a), sb = Snapshot(*b);
            // Sizes must match first, because memcmp reads sa.size() floats from both buffers.
            ASSERT_EQ(sa.size(), sb.size());
            // Comparing bytes is stricter than comparing values: 0.0 and -0.0 differ here, and a
            // NaN matches only the same bits.
            ASSERT_EQ(std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)), 0) << "frame " << frame;
        }
    }
    EXPECT_EQ(a->physics.stepCount(), b->physics.stepCount());
    const std::vector<float> sa = Snapshot(*a), sb = Snapshot(*b);
    ASSERT_EQ(std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)), 0);
    // The scene did something worth comparing: things were touched and the runner crossed coins.
    int triggers = 0, collisions = 0;
    // Counting one scene is enough, since the snapshots just compared include the counters of
    // both.
    for (Counter* c : a->world.FindObjectsOfType<Counter>()) {
        triggers += c->triggers;
        collisions += c->collisions;
    }
    EXPECT_GT(triggers, 0);
    EXPECT_GT(collisions, 10);
}
