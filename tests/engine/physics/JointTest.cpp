#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "PhysicsScene.h"
#include "engine/physics/Joints.h"

using namespace physics_test;

namespace {

// A vertical capsule bone `length` long whose object sits at its top end.
GameObject& Bone(Scene& s, const std::string& name, const glm::vec3& top, float length, Transform* parent = nullptr) {
    GameObject& o = s.Object(name, top);
    if (parent) o.transform().SetParent(parent, true);
    auto& cap = o.AddComponent<CapsuleCollider>(0.08f, length, 1);
    cap.center = {0, -length * 0.5f, 0};
    o.AddComponent<Rigidbody>().mass = 3.0f;
    return o;
}

using JoinFn = std::function<void(GameObject& child, Rigidbody& parent)>;

void ConeTwist(GameObject& child, Rigidbody& parent) {
    auto& j = child.AddComponent<ConeTwistJoint>();
    j.connectedBody = &parent;
    j.swingSpan1 = j.swingSpan2 = 60.0f;
    j.twistSpan = 20.0f;
}

void Hinge(GameObject& child, Rigidbody& parent) {
    auto& j = child.AddComponent<HingeJoint>();
    j.connectedBody = &parent;
    j.axis = {1, 0, 0};
    j.limits = {-90.0f, 90.0f};
}

}  // namespace

TEST(Joints, AChainOfBonesFallsToTheFloorAndStaysJoined) {
    const std::pair<const char*, JoinFn> kinds[] = {{"cone-twist", ConeTwist}, {"hinge", Hinge}};
    for (const auto& [what, join] : kinds) {
        SCOPED_TRACE(what);
        Scene s;
        s.Floor();
        constexpr int kBones = 4;
        constexpr float kLength = 0.4f;
        std::vector<GameObject*> bones;
        for (int i = 0; i < kBones; ++i) {
            const glm::vec3 top{0, 3.0f - kLength * float(i), 0.01f * float(i)};
            bones.push_back(
                &Bone(s, "Bone" + std::to_string(i), top, kLength, i ? &bones.back()->transform() : nullptr));
            if (i) join(*bones.back(), *bones[std::size_t(i) - 1]->GetComponent<Rigidbody>());
        }
        bones.front()->GetComponent<Rigidbody>()->AddForce({0, 0, 40});  // tip it over
        s.Step(150);                                                     // 3 s
        for (int i = 0; i < kBones; ++i) {
            SCOPED_TRACE(i);
            const glm::vec3 top = bones[std::size_t(i)]->transform().position();
            EXPECT_GT(top.y, 0.0f);
            EXPECT_LT(top.y, 0.3f);  // lying on the floor, not standing
            if (i) {
                // The joint holds: this bone's top is at its parent's bottom end.
                const Transform& parent = bones[std::size_t(i) - 1]->transform();
                const glm::vec3 parentBottom = parent.TransformPoint({0, -kLength, 0});
                EXPECT_LT(glm::distance(top, parentBottom), 0.03f);
            }
        }
    }
}

TEST(Joints, ARagdollHangsBelowItsPinnedHands) {
    // Hips with two arms, each ending in a hand; the hands are pinned either by a PinJoint to the
    // world or the way the characters pin theirs (kinematic, heavy, position frozen, no gravity).
    struct Case {
        const char* what;
        std::function<void(GameObject& hand)> pin;
        bool handsStill;  // a kinematic body is moved by game code only, never by what hangs on it
    };
    const Case cases[] = {
        {"pin joints", [](GameObject& hand) { hand.AddComponent<PinJoint>(); }, false},
        {"kinematic hands",
         [](GameObject& hand) {
             auto* rb = hand.GetComponent<Rigidbody>();
             rb->mass = 5000.0f;
             rb->constraints = RigidbodyConstraints::FreezePosition;
             rb->isKinematic = true;
             rb->useGravity = false;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.Floor();
        GameObject& hips = s.Object("Hips", {0, 2.0f, 0});
        hips.AddComponent<BoxCollider>().size = {0.3f, 0.2f, 0.2f};
        hips.AddComponent<Rigidbody>().mass = 10.0f;
        std::vector<GameObject*> hands;
        for (float side : {-1.0f, 1.0f}) {
            // Arms go from the hips up and out to the rim, 0.6 m above the hips.
            GameObject& arm = Bone(s, side < 0 ? "ArmL" : "ArmR", {0.15f * side, 2.0f, 0}, 0.6f, &hips.transform());
            arm.transform().SetLocalRotation(glm::angleAxis(glm::radians(180.0f - 20.0f * side), glm::vec3(0, 0, 1)));
            ConeTwist(arm, *hips.GetComponent<Rigidbody>());
            GameObject& hand = s.Object(side < 0 ? "HandL" : "HandR", {0, 0, 0});
            hand.transform().SetParent(&arm.transform(), false);
            hand.transform().SetLocalPosition({0, -0.6f, 0});
            hand.AddComponent<SphereCollider>().radius = 0.05f;
            hand.AddComponent<Rigidbody>().mass = 0.5f;
            ConeTwist(hand, *arm.GetComponent<Rigidbody>());
            c.pin(hand);
            hands.push_back(&hand);
        }
        std::vector<glm::vec3> start;
        for (GameObject* h : hands) start.push_back(h->transform().position());
        hips.GetComponent<Rigidbody>()->AddForce({0, -150, 60});  // the push of the dunk's end
        s.Step(150);                                              // 3 s
        const glm::vec3 h = hips.transform().position();
        for (std::size_t i = 0; i < hands.size(); ++i) {
            SCOPED_TRACE(i);
            const glm::vec3 p = hands[i]->transform().position();
            EXPECT_LT(glm::distance(p, start[i]), 0.05f);  // still at the rim
            if (c.handsStill) {
                EXPECT_LT(glm::distance(p, start[i]), 1e-4f);
            }
            EXPECT_LT(h.y, p.y - 0.3f);  // the hips hang below
        }
        EXPECT_GT(h.y, 1.0f);  // hanging, not dropped to the floor
    }
}

TEST(Joints, AJointWithoutAConnectedBodyHoldsToTheWorldWhereAndHowItWasBuilt) {
    // A bone hanging from the world away from the origin and turned a quarter about y: a swinging
    // push must leave its top at the anchor, and a hinge must keep turning about the bone's own axis
    // (its local x, here the world's -z), not the world's x.
    const std::pair<const char*, std::function<void(GameObject&)>> kinds[] = {
        {"cone-twist", [](GameObject& o) { o.AddComponent<ConeTwistJoint>(); }},
        {"hinge",
         [](GameObject& o) {
             auto& j = o.AddComponent<HingeJoint>();
             j.axis = {1, 0, 0};
             j.useLimits = false;
         }},
    };
    for (const auto& [what, join] : kinds) {
        SCOPED_TRACE(what);
        Scene s;
        const glm::vec3 top{2, 5, 1};
        GameObject& bone = Bone(s, "Bone", top, 1.0f);
        bone.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        const glm::vec3 axis = bone.transform().right();
        join(bone);
        bone.GetComponent<Rigidbody>()->AddForce({150, 0, 150});  // across the hinge axis and along it
        s.Step(50);
        EXPECT_LT(glm::distance(bone.transform().position(), top), 0.03f);
        const glm::vec3 along = bone.transform().TransformDirection({0, -1, 0});
        EXPECT_LT(along.y, -0.5f) << "still hanging below the anchor";
        if (std::string(what) == "hinge") {
            EXPECT_GT(glm::dot(bone.transform().right(), axis), 0.999f);
            EXPECT_LT(std::abs(along.z), 0.02f) << "swung only in the plane across the hinge axis";
        }
    }
}

TEST(Joints, APinJointFollowsItsTargetAndAReleasedRagdollFalls) {
    Scene s;
    s.Floor();
    GameObject& hand = s.Object("Hand", {0, 3, 0});
    hand.AddComponent<SphereCollider>().radius = 0.1f;
    hand.AddComponent<Rigidbody>();
    auto& pin = hand.AddComponent<PinJoint>();
    GameObject& body = Bone(s, "Body", {0, 3, 0}, 1.0f);
    ConeTwist(body, *hand.GetComponent<Rigidbody>());
    s.Step(50);
    EXPECT_LT(glm::distance(hand.transform().position(), glm::vec3(0, 3, 0)), 0.03f);

    pin.SetTarget({1, 2.5f, 0});
    s.Step(100);
    EXPECT_LT(glm::distance(hand.transform().position(), glm::vec3(1, 2.5f, 0)), 0.05f);

    pin.SetEnabled(false);  // let go
    s.Step(150);
    EXPECT_LT(hand.transform().position().y, 1.2f);
    EXPECT_GT(body.transform().position().y, 0.0f);
}

TEST(Joints, AnAnimatedRagdollSwitchedToPhysicsFallsInOnePiece) {
    // The characters' switch: while animated the bones are kinematic with their colliders off and
    // follow the character; as a ragdoll they are simulated, colliders on, pushed forward.
    Scene s;
    s.Floor();
    GameObject& character = s.Object("Character", {0, 0, 0});
    constexpr float kLength = 0.5f;
    std::vector<GameObject*> bones;
    for (int i = 0; i < 3; ++i) {
        Transform* parent = i ? &bones.back()->transform() : &character.transform();
        bones.push_back(&Bone(s, "Bone" + std::to_string(i), {0, 1.6f - kLength * float(i), 0}, kLength, parent));
        if (i) ConeTwist(*bones.back(), *bones[std::size_t(i) - 1]->GetComponent<Rigidbody>());
    }
    auto animated = [&](bool on) {
        for (GameObject* b : bones) {
            b->GetComponent<Rigidbody>()->isKinematic = on;
            b->GetComponent<CapsuleCollider>()->SetEnabled(!on);
        }
    };
    animated(true);
    for (int i = 0; i < 50; ++i) {
        // the character runs 2.5 m
        character.transform().SetLocalPosition(character.transform().localPosition() + glm::vec3(0.0f, 0.0f, 0.05f));
        bones[1]->transform().SetLocalRotation(
            glm::angleAxis(glm::radians(30.0f * std::sin(0.2f * float(i))), glm::vec3(1, 0, 0)));
        s.Step();
    }
    EXPECT_NEAR(bones[0]->transform().position().z, 2.5f, 1e-4f);  // carried along, not simulated
    EXPECT_NEAR(bones[0]->transform().position().y, 1.6f, 1e-4f);

    animated(false);
    for (GameObject* b : bones) b->GetComponent<Rigidbody>()->AddForce({0, 0, 250});
    s.Step(150);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const glm::vec3 top = bones[std::size_t(i)]->transform().position();
        EXPECT_GT(top.y, 0.0f);
        EXPECT_LT(top.y, 0.3f);
        EXPECT_GT(top.z, 2.5f);  // pushed forward
        if (i) {
            const glm::vec3 parentBottom = bones[std::size_t(i) - 1]->transform().TransformPoint({0, -kLength, 0});
            EXPECT_LT(glm::distance(top, parentBottom), 0.03f);
        }
    }
}

TEST(Joints, LimitsAreMeasuredFromTheBindPoseUnlessRebuilt) {
    // A forearm on a hinge limited to ±5° from the pose it was created in. It is animated to 60°
    // before physics first runs, then let go: it swings back within the limits of its bind pose;
    // rebuilt in the bent pose, it keeps that one instead.
    for (bool rebuild : {false, true}) {
        SCOPED_TRACE(rebuild);
        Scene s;
        s.physics.SetGravity({0, 0, 0});
        GameObject& upper = Bone(s, "Upper", {0, 2, 0}, 0.5f);
        upper.GetComponent<Rigidbody>()->isKinematic = true;
        GameObject& fore = Bone(s, "Fore", {0, 1.5f, 0}, 0.5f, &upper.transform());
        auto& hinge = fore.AddComponent<HingeJoint>();
        hinge.connectedBody = upper.GetComponent<Rigidbody>();
        hinge.axis = {1, 0, 0};
        hinge.limits = {-5.0f, 5.0f};
        auto* rb = fore.GetComponent<Rigidbody>();
        rb->isKinematic = true;

        s.world.Tick(0.005f);  // the first frame: components start, no physics step yet
        fore.transform().SetLocalRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)));
        s.Step(5);
        if (rebuild) hinge.Rebuild();
        rb->isKinematic = false;
        s.Step(100);
        const float angle = glm::degrees(glm::angle(fore.transform().localRotation()));
        if (rebuild) {
            EXPECT_NEAR(angle, 60.0f, 1.0f);
        } else {
            EXPECT_LT(angle, 8.0f);
        }
    }
}

TEST(Joints, AKinematicBodyWithoutCollidersStillCarriesWhatIsJointedToIt) {
    // An anchor with a kinematic body and no collider, moved 0.3 m by a script, and a bone hanging
    // from it by a cone-twist: simulated all along, or kinematic until after the anchor moved (the
    // joint then holds two kinematic bodies and Bullet need not know where the anchor is, until the
    // bone is let go). Either way the bone ends up hanging from where the anchor is now.
    for (bool simulatedFromTheStart : {true, false}) {
        SCOPED_TRACE(simulatedFromTheStart);
        Scene s;
        GameObject& anchor = s.Object("Anchor", {0, 3, 0});
        anchor.AddComponent<Rigidbody>().isKinematic = true;
        GameObject& bone = Bone(s, "Bone", {0, 3, 0}, 0.5f);
        ConeTwist(bone, *anchor.GetComponent<Rigidbody>());
        auto* body = bone.GetComponent<Rigidbody>();
        body->isKinematic = !simulatedFromTheStart;
        s.Step(5);
        for (int i = 0; i < 30; ++i) {
            anchor.transform().SetLocalPosition(anchor.transform().localPosition() + glm::vec3(0.01f, 0, 0));
            s.Step();
        }
        body->isKinematic = false;
        s.Step(100);
        EXPECT_LT(glm::distance(bone.transform().position(), glm::vec3(0.3f, 3, 0)), 0.02f);
    }
}
