#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PhysicsScene.h"
#include "tests/support/LogCapture.h"

using namespace physics_test;

namespace {

// A trigger volume at the origin and something moved through it by `place`.
struct TriggerCase {
    const char* what;
    std::function<GameObject&(Scene&)> make;          // builds the visitor outside the volume, at z = -5
    std::function<void(GameObject&, float z)> place;  // puts the visitor at z
    // Zero also tells the test to skip the checks on the first entry, and the second visit must
    // bring the total to twice this number.
    int expected;                                     // entries per overlap
};

void Teleport(GameObject& o, float z) { o.transform().SetLocalPosition({0, 0, z}); }

// A controller takes a displacement, not a position, so the target is turned into a difference:
// from z = -5 to 0 it moves by +5, from 5 to 0.2 by -4.8. The object must already have a
// CharacterController.
void MoveController(GameObject& o, float z) {
    auto* cc = o.GetComponent<CharacterController>();
    cc->Move(glm::vec3(0, 0, z - o.transform().position().z));
}

// The volume itself is static, so the visitor decides the outcome: rows with a Rigidbody or a
// controller expect an entry, rows with only a collider expect none, even when that collider is a
// trigger too.
const TriggerCase kCases[] = {
    {"kinematic body",
     [](Scene& s) -> GameObject& {
         GameObject& o = s.Ball("Visitor", {0, 0, -5}, 0.25f, 1.0f, "Player");
         o.GetComponent<Rigidbody>()->isKinematic = true;
         return o;
     },
     Teleport, 1},
    {"dynamic body",
     [](Scene& s) -> GameObject& {
         GameObject& o = s.Ball("Visitor", {0, 0, -5}, 0.25f, 1.0f, "Player");
         // With gravity on, the ball would drop away from the height it was placed at while the
         // steps run.
         o.GetComponent<Rigidbody>()->useGravity = false;
         return o;
     },
     Teleport, 1},
    {"character controller",
     [](Scene& s) -> GameObject& {
         GameObject& o = s.Object("Visitor", {0, 0, -5}, "Player");
         auto& cc = o.AddComponent<CharacterController>();
         cc.radius = 0.3f;
         cc.height = 1.0f;
         cc.stepOffset = 0.0f;
         return o;
     },
     MoveController, 1},
    {"static collider",
     [](Scene& s) -> GameObject& {
         return s.Box("Visitor", {0, 0, -5}, {0.5f, 0.5f, 0.5f}, "Player");
     },
     Teleport, 0},
    {"static trigger",
     [](Scene& s) -> GameObject& {
         GameObject& o = s.Box("Visitor", {0, 0, -5}, {0.5f, 0.5f, 0.5f}, "Player");
         o.GetComponent<BoxCollider>()->isTrigger = true;
         return o;
     },
     Teleport, 0},
};

}  // namespace

TEST(TriggerEntry, OncePerOverlapOnBothSidesAgainAfterLeavingAndComingBack) {
    for (const TriggerCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new scene for each row keeps one visitor's overlaps out of the next row's counts.
        Scene s;
        GameObject& volume = s.Box("Coin", {0, 0, 0}, {1, 1, 1}, "Coin");
        volume.GetComponent<BoxCollider>()->isTrigger = true;
        auto& volumeHeard = volume.AddComponent<Recorder>();
        auto& volumeHeardToo = volume.AddComponent<Recorder>();  // every component of the object is told
        GameObject& visitor = c.make(s);
        auto& visitorHeard = visitor.AddComponent<Recorder>();

        // The visitor is still at z = -5 here, so an entry now would come from creating the
        // objects and not from an overlap.
        s.Step(2);
        EXPECT_TRUE(volumeHeard.triggers.empty());

        c.place(visitor, 0.0f);
        s.Step(5);  // staying inside reports nothing more
        // These are assertions because the block below reads element 0, which must exist.
        ASSERT_EQ(volumeHeard.triggers.size(), std::size_t(c.expected));
        ASSERT_EQ(volumeHeardToo.triggers.size(), std::size_t(c.expected));
        ASSERT_EQ(visitorHeard.triggers.size(), std::size_t(c.expected));
        if (c.expected) {
            EXPECT_EQ(volumeHeard.triggers[0].tag, "Player");
            EXPECT_EQ(volumeHeard.triggers[0].name, "Visitor");
            EXPECT_EQ(visitorHeard.triggers[0].tag, "Coin");
            EXPECT_EQ(visitorHeard.triggers[0].collider, volume.GetComponent<BoxCollider>());
        }

        c.place(visitor, 5.0f);
        // The steps outside are what end the first overlap; going straight from 5 back to 0.2
        // would give the scene no step in which the visitor is away.
        s.Step(3);
        c.place(visitor, 0.2f);
        s.Step(3);
        // The recorders are not cleared between visits, so a visitor that expects 1 has 2 by now
        // and a static one still has 0.
        EXPECT_EQ(volumeHeard.triggers.size(), std::size_t(2 * c.expected));
        EXPECT_EQ(visitorHeard.triggers.size(), std::size_t(2 * c.expected));
    }
}

TEST(TriggerEntry, OverlapsBeginningTogetherAreToldInTheOrderTheCollidersWereSwitchedOn) {
    // Two coins overlap a visitor at once: told in the order they were switched on, a coin switched
    // off and on again (its record in the physics world kept for the next one on) counting from
    // when it came back, not from its first time.
    Scene s;
    GameObject& visitor = s.Ball("Visitor", {0, 0, -5}, 0.25f, 1.0f, "Player");
    visitor.GetComponent<Rigidbody>()->isKinematic = true;
    auto& heard = visitor.AddComponent<Recorder>();
    for (const char* name : {"CoinA", "CoinB"}) {
        GameObject& coin = s.Box(name, {0, 0, 0}, {1, 1, 1}, "Coin");
        coin.GetComponent<BoxCollider>()->isTrigger = true;
    }
    auto passThrough = [&] {
        Teleport(visitor, 0.0f);
        s.Step(2);
        Teleport(visitor, -5.0f);
        s.Step(2);
    };
    s.Step(2);
    passThrough();
    auto* first = s.world.Find("CoinA")->GetComponent<BoxCollider>();
    first->SetEnabled(false);
    s.Step();
    first->SetEnabled(true);
    passThrough();
    std::vector<std::string> names;
    for (const Heard& h : heard.triggers) names.push_back(h.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CoinA", "CoinB", "CoinB", "CoinA"}));
}

TEST(TriggerEntry, ATriggerOnABodyMeetsStaticColliders) {
    Scene s;
    GameObject& wall = s.Box("Wall", {0, 0, 0}, {1, 1, 1}, "LevelWall");
    auto& wallHeard = wall.AddComponent<Recorder>();
    GameObject& sensor = s.Ball("Sensor", {0, 0, 3});
    sensor.GetComponent<SphereCollider>()->isTrigger = true;
    sensor.GetComponent<Rigidbody>()->isKinematic = true;
    auto& sensorHeard = sensor.AddComponent<Recorder>();
    s.Step();
    sensor.transform().SetLocalPosition({0, 0, 0.5f});
    s.Step(2);
    ASSERT_EQ(sensorHeard.triggers.size(), 1u);
    EXPECT_EQ(sensorHeard.triggers[0].tag, "LevelWall");
    ASSERT_EQ(wallHeard.triggers.size(), 1u);
    EXPECT_EQ(wallHeard.triggers[0].name, "Sensor");
}

TEST(TriggerEntry, DisablingTheTriggerInItsCallbackStillTellsTheOtherSideAndEndsTheOverlap) {
    // A coin switches its trigger off when taken, so it cannot be taken twice.
    struct Coin : Component {
        int taken = 0;
        // Runs while the contact is being delivered, so the collider goes off before the step has
        // finished telling everyone.
        void OnTriggerEnter(Collider&) override {
            ++taken;
            GetComponent<BoxCollider>()->SetEnabled(false);
        }
    };
    Scene s;
    GameObject& coin = s.Box("Coin", {0, 0, 0}, {1, 1, 1}, "Coin");
    coin.GetComponent<BoxCollider>()->isTrigger = true;
    auto& logic = coin.AddComponent<Coin>();
    // The player starts inside the coin, so the first step already finds the overlap; the
    // remaining three must not count it again.
    GameObject& player = s.Ball("Player", {0, 0, 0}, 0.25f, 1.0f, "Player");
    player.GetComponent<Rigidbody>()->isKinematic = true;
    auto& playerHeard = player.AddComponent<Recorder>();
    s.Step(4);
    EXPECT_EQ(logic.taken, 1);
    EXPECT_EQ(playerHeard.triggers.size(), 1u);

    // Switched on again while still overlapped: a new overlap begins.
    coin.GetComponent<BoxCollider>()->SetEnabled(true);
    s.Step(2);
    EXPECT_EQ(logic.taken, 2);
    EXPECT_EQ(playerHeard.triggers.size(), 2u);
}

TEST(TriggerEntry, DestroyingTheOtherObjectInTheCallbackIsSafe) {
    struct Eater : Component {
        // The visitor is gone before this handler returns, while its own Recorder and the contacts
        // of the other crumbs may still be waiting their turn.
        void OnTriggerEnter(Collider& other) override { world().DestroyImmediate(other.gameObject()); }
    };
    Scene s;
    GameObject& volume = s.Box("Mouth", {0, 0, 0}, {1, 1, 1});
    volume.GetComponent<BoxCollider>()->isTrigger = true;
    volume.AddComponent<Eater>();
    for (int i = 0; i < 3; ++i) {
        // Crumbs sit at z = 0, 0.1 and 0.2, all inside the volume from the first step. The
        // reference must not be used after stepping, which is why the checks look the crumbs up by
        // name.
        GameObject& b = s.Ball("Crumb" + std::to_string(i), {0, 0, 0.1f * float(i)});
        b.GetComponent<Rigidbody>()->isKinematic = true;
        b.AddComponent<Recorder>();
    }
    s.Step(3);
    EXPECT_EQ(s.world.Find("Crumb0"), nullptr);
    EXPECT_EQ(s.world.Find("Crumb2"), nullptr);
}

// A contact handler that throws is that component's fault alone: it is logged once and switched
// off, and the other components and contacts of the same step are still told.
TEST(ContactFaults, AThrowingHandlerIsSwitchedOffAndTheStepsOtherContactsAreStillDelivered) {
    struct Thrower : Component {
        int calls = 0;
        void OnTriggerEnter(Collider&) override {
            ++calls;
            throw std::runtime_error("trigger broke");
        }
        void OnCollisionEnter(const Collision&) override {
            ++calls;
            throw std::runtime_error("collision broke");
        }
    };
    // The flag decides both whether the boxes are triggers and which recorder list is read; the
    // hook is the name the log entry has to contain.
    struct Case {
        const char* what;
        bool trigger;
        const char* hook;
    };
    for (const Case& c : {Case{"trigger", true, "OnTriggerEnter"}, Case{"collision", false, "OnCollisionEnter"}}) {
        SCOPED_TRACE(c.what);
        // Declared before the scene, so it is destroyed after it and still captures while the
        // scene is torn down.
        test_support::LogCapture log;
        Scene s;
        // Two boxes the ball will overlap in the same step; the thrower comes first on the ball.
        GameObject& left = s.Box("Left", {-0.4f, 0, 0}, {0.5f, 0.5f, 0.5f});
        GameObject& right = s.Box("Right", {0.4f, 0, 0}, {0.5f, 0.5f, 0.5f});
        left.GetComponent<BoxCollider>()->isTrigger = c.trigger;
        right.GetComponent<BoxCollider>()->isTrigger = c.trigger;
        auto& leftHeard = left.AddComponent<Recorder>();
        auto& rightHeard = right.AddComponent<Recorder>();
        // With radius 0.25 the ball covers x from -0.25 to 0.25, which reaches both boxes once it
        // is at z = 0.
        GameObject& ball = s.Ball("Ball", {0, 0, -5}, 0.25f);
        ball.GetComponent<Rigidbody>()->useGravity = false;
        auto& thrower = ball.AddComponent<Thrower>();
        auto& ballHeard = ball.AddComponent<Recorder>();
        s.Step(2);

        Teleport(ball, 0.0f);
        s.Step();
        const std::size_t heard = c.trigger ? ballHeard.triggers.size() : ballHeard.collisions.size();
        EXPECT_EQ(heard, 2u);  // both boxes, though the thrower failed on the first
        EXPECT_EQ(c.trigger ? leftHeard.triggers.size() : leftHeard.collisions.size(), 1u);
        EXPECT_EQ(c.trigger ? rightHeard.triggers.size() : rightHeard.collisions.size(), 1u);
        EXPECT_FALSE(thrower.enabled());
        // One error for two contacts: the thrower was already off when the second one came.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(std::string("on \"Ball\" failed in ") + c.hook), std::string::npos)
            << log.errors[0];

        // Later steps go on: leaving and coming back is told again.
        Teleport(ball, -5.0f);
        s.Step(2);
        Teleport(ball, 0.0f);
        s.Step();
        // Two contacts per visit over two visits make 4, while the error count stays at 1 because
        // the thrower remains off.
        EXPECT_EQ(c.trigger ? ballHeard.triggers.size() : ballHeard.collisions.size(), 4u);
        EXPECT_EQ(log.errors.size(), 1u);
    }
}
