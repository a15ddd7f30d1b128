// The character rig: what the template builds, its animator's vocabulary and event timing against
// the characters' tuning, the ragdoll falling to rest, and pinned hands holding it hanging.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Assets.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/Basketter.h"
#include "game/characters/CharacterRig.h"
#include "game/characters/SequenceTuning.h"
#include "tests/support/RigCourt.h"
#include "tests/support/ShippedData.h"

using namespace engine;
using test_support::ShippedData;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Hears every clip event of the rig's animator, with the game time it came at.
class EventLog : public Component, public AnimationEventReceiver {
public:
    std::vector<std::pair<std::string, double>> heard;
    bool ReceiveAnimationEvent(std::string_view name) override {
        heard.emplace_back(std::string(name), world().time().time);
        return true;
    }
    std::vector<double> TimesOf(std::string_view name) const {
        std::vector<double> out;
        for (const auto& [n, t] : heard) {
            if (n == name) out.push_back(t);
        }
        return out;
    }
};

struct Court {
    World world;
    Court() { test_support::LayRigCourt(world, 30.0f); }
    CharacterRig& Spawn(glm::vec3 at) { return test_support::SpawnRig(world, at); }
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) world.Tick(kFrame);
    }
};

std::vector<glm::vec3> Positions(const CharacterRig& rig) {
    std::vector<glm::vec3> out;
    for (Rigidbody* b : rig.listRigid) out.push_back(b->position());
    return out;
}

float FastestBody(const CharacterRig& rig) {
    float fastest = 0.0f;
    for (Rigidbody* b : rig.listRigid) fastest = std::max(fastest, glm::length(b->velocity()));
    return fastest;
}

TEST(CharacterRig, BuildsEveryBoneWithBodyColliderJointAndMesh) {
    Court court;
    CharacterRig& rig = court.Spawn({2.0f, 0.0f, 3.0f});
    ASSERT_EQ(rig.listRigid.size(), CharacterRig::BoneNames.size());
    ASSERT_EQ(rig.listCollider.size(), CharacterRig::BoneNames.size());
    for (std::size_t i = 0; i < CharacterRig::BoneNames.size(); ++i) {
        const std::string_view name = CharacterRig::BoneNames[i];
        Transform* bone = rig.Bone(name);
        ASSERT_NE(bone, nullptr) << name;
        EXPECT_TRUE(bone->IsChildOf(rig.transform())) << name;
        EXPECT_EQ(rig.listRigid[i], bone->gameObject().GetComponent<Rigidbody>()) << name;
        EXPECT_TRUE(rig.listRigid[i]->isKinematic) << name << ": animated bones are kinematic";
        EXPECT_FALSE(rig.listCollider[i]->enabled()) << name << ": bone colliders wait for the ragdoll";
        EXPECT_NE(bone->gameObject().GetComponentInChildren<MeshRenderer>(), nullptr) << name;
        if (name != "Hips") {
            EXPECT_NE(bone->gameObject().GetComponent<Joint>(), nullptr) << name;
        }
    }
    ASSERT_NE(rig.dunkFocus, nullptr);
    EXPECT_EQ(rig.dunkFocus->gameObject().name, "PlayerDunkFocus");
    EXPECT_EQ(rig.transform().FindDeep("PlayerDunkFocus"), rig.dunkFocus);
    EXPECT_TRUE(rig.dunkFocus->IsChildOf(*rig.hips())) << "the focus moves with the body";

    ASSERT_EQ(rig.listHand.size(), 2u);
    EXPECT_EQ(rig.listHand[0], rig.Bone("Hand_L"));
    EXPECT_EQ(rig.listHand[1], rig.Bone("Hand_R"));
    EXPECT_FALSE(rig.handsPinned());
    ASSERT_NE(rig.mainCollider, nullptr);
    EXPECT_TRUE(rig.mainCollider->enabled());
    ASSERT_NE(rig.charaControl, nullptr);
    ASSERT_NE(rig.animator, nullptr);
    EXPECT_EQ(rig.gameObject().GetComponent<Animator>(), rig.animator);

    // The meshes make a figure of the rig's stated height standing on the root, left on -x.
    court.world.Tick(kFrame);
    Bounds all = rig.Bone("Head")->gameObject().GetComponentInChildren<MeshRenderer>()->WorldBounds();
    for (MeshRenderer* m : rig.gameObject().GetComponentsInChildren<MeshRenderer>()) all.Encapsulate(m->WorldBounds());
    EXPECT_NEAR(all.min().y, 0.0f, 0.03f);
    EXPECT_NEAR(all.max().y, 1.82f, 0.03f);
    EXPECT_LT(rig.Bone("Hand_L")->position().x, 2.0f);
    EXPECT_GT(rig.Bone("Hand_R")->position().x, 2.0f);
    // Two characters from the same template do not share materials.
    CharacterRig& other = court.Spawn({-2.0f, 0.0f, 3.0f});
    EXPECT_NE(rig.Bone("Chest")->gameObject().GetComponentInChildren<MeshRenderer>()->material,
              other.Bone("Chest")->gameObject().GetComponentInChildren<MeshRenderer>()->material);
}

TEST(CharacterRig, AnimatorHasTheLayersBoolsStatesAndEventsTheCharactersUse) {
    Court court;
    CharacterRig& rig = court.Spawn({0.0f, 0.0f, 0.0f});
    Animator& a = *rig.animator;
    for (std::size_t i = 0; i < CharacterRig::LayerNames.size(); ++i)
        EXPECT_EQ(a.GetLayerIndex(CharacterRig::LayerNames[i]), static_cast<int>(i));
    for (std::string_view b : CharacterRig::BoolNames) {
        a.SetBool(b, true);
        EXPECT_TRUE(a.GetBool(b)) << b;
        a.SetBool(b, false);
    }
    const int dunk = a.GetLayerIndex("Dunk");
    for (const char* s : {"StartDunk", "TrampoDunk", "StartShot", "Dive", "Dance", "Idle", "Running Forward Flip"}) {
        EXPECT_GE(a.controller()->FindState(dunk, s), 0) << s;
    }

    // The events, where they sit in their clips, against the tuning they were timed to.
    Basketter tuning;
    SequenceTuning::Read(ShippedData(), SequenceTuning::File, tuning);
    const AnimatorController& c = *a.controller();
    auto eventTime = [&](const char* state, const char* event) {
        const int clip =
            c.layers[static_cast<std::size_t>(dunk)].states[static_cast<std::size_t>(c.FindState(dunk, state))].clip;
        for (const AnimationEvent& e : c.clips[static_cast<std::size_t>(clip)].events) {
            if (e.functionName == event) return e.time;
        }
        ADD_FAILURE() << state << " has no " << event;
        return -1.0f;
    };
    const float dunkTime = tuning.dunkTransitionTime;
    const float trampoTime = tuning.trampoTransitionTime;
    // Just after the jump has landed under the rim: earlier, the hands would be pinned where the
    // still rising arc holds them, above the rim; much later, the body would wait in the air.
    EXPECT_GE(eventTime("StartDunk", "DunkTime"), dunkTime);
    EXPECT_LT(eventTime("StartDunk", "DunkTime"), dunkTime + 0.1f);
    EXPECT_GE(eventTime("TrampoDunk", "DunkTime"), trampoTime);
    EXPECT_LT(eventTime("TrampoDunk", "DunkTime"), trampoTime + 0.1f);
    EXPECT_GT(eventTime("StartShot", "ShotTime"), 0.0f);
    EXPECT_LT(eventTime("StartShot", "ShotTime"), 0.6f) << "the release is seen in the shot's slow motion";
    EXPECT_GT(eventTime("Dive", "EndDiveAnim"), tuning.diveTransitionTime);

    // Played: the dribble calls the rebound sound once a bounce while the ball is held and stops
    // with it; the dunk's trigger reaches DunkTime once, at its time.
    auto& log = rig.gameObject().AddComponent<EventLog>();
    a.SetBool("hasBall", true);
    court.Run(2.0f);
    const std::size_t bounces = log.TimesOf("PlayReboundSound").size();
    EXPECT_GE(bounces, 3u);
    EXPECT_LE(bounces, 4u);
    a.SetBool("isRunning", true);
    court.Run(0.9f);
    // Running with the ball: the upper body, the legs and the dribbling arm each in their state.
    EXPECT_TRUE(a.IsInState(a.GetLayerIndex("TopPlayer"), "RunningWithBall"));
    EXPECT_TRUE(a.IsInState(a.GetLayerIndex("BottomPlayer"), "Running"));
    EXPECT_TRUE(a.IsInState(a.GetLayerIndex("BallBounds"), "DribbleRun"));
    Transform* shin = rig.Bone("LowerLeg_L");
    EXPECT_GT(glm::length(shin->position() - (rig.transform().position() + glm::vec3(-0.1f, 0.47f, 0.0f))), 0.05f)
        << "the running leg has left the bind pose";
    EXPECT_GE(log.TimesOf("PlayReboundSound").size(), bounces + 2) << "the running dribble bounces faster";
    a.SetBool("hasBall", false);
    court.Run(0.1f);
    const std::size_t afterDrop = log.TimesOf("PlayReboundSound").size();
    court.Run(1.0f);
    EXPECT_EQ(log.TimesOf("PlayReboundSound").size(), afterDrop);

    a.SetLayerWeight(dunk, 1.0f);
    a.SetTrigger("StartDunk");
    const double start = court.world.time().time;
    court.Run(2.0f);
    const std::vector<double> dunks = log.TimesOf("DunkTime");
    ASSERT_EQ(dunks.size(), 1u);
    EXPECT_NEAR(dunks[0] - start, eventTime("StartDunk", "DunkTime"), 2 * kFrame);
}

TEST(CharacterRig, RagdollDroppedFromOneMetreFallsToTheFloorAndRests) {
    Court court;
    CharacterRig& rig = court.Spawn({0.0f, 1.0f, 0.0f});
    court.world.Tick(kFrame);  // the kinematic bodies take the standing pose
    const float hipsStart = rig.hips()->position().y;
    rig.SetRagdoll(true);
    EXPECT_TRUE(rig.isRagdoll());
    EXPECT_FALSE(rig.animator->enabled());
    EXPECT_FALSE(rig.mainCollider->enabled());
    EXPECT_FALSE(rig.charaControl->enabled());
    court.Run(0.3f);
    EXPECT_LT(rig.hips()->position().y, hipsStart - 0.3f) << "it falls";
    court.Run(2.7f);
    for (Rigidbody* body : rig.listRigid) {
        EXPECT_GT(body->position().y, -0.02f) << body->gameObject().name << " went through the floor";
        EXPECT_LT(body->position().y, 0.8f) << body->gameObject().name << " is not down";
    }
    EXPECT_LT(rig.hips()->position().y, 0.5f);
    // Then it comes to rest (a raised knee may take a couple of seconds more to topple over): from
    // then on no bone moves more than a few centimetres in a second.
    court.Run(3.0f);
    const std::vector<glm::vec3> before = Positions(rig);
    court.Run(1.0f);
    const std::vector<glm::vec3> after = Positions(rig);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_LT(glm::length(after[i] - before[i]), 0.03f) << CharacterRig::BoneNames[i] << " still moves";
        EXPECT_GT(after[i].y, -0.02f) << CharacterRig::BoneNames[i];
    }
    EXPECT_LT(FastestBody(rig), 0.1f);

    // Back to animated: the bones take the animated pose on the root again.
    rig.SetRagdoll(false);
    court.world.Tick(kFrame);
    EXPECT_TRUE(rig.listRigid[0]->isKinematic);
    EXPECT_FALSE(rig.listCollider[0]->enabled());
    EXPECT_NEAR(rig.hips()->position().y - rig.transform().position().y, 0.95f, 0.05f);
}

TEST(CharacterRig, TwoIdenticalDropsLandIdentically) {
    std::vector<glm::vec3> poses[2];
    for (auto& pose : poses) {
        Court court;
        CharacterRig& rig = court.Spawn({0.3f, 1.0f, -0.2f});
        rig.transform().SetLocalRotation(Math::Euler(0.0f, 30.0f, 0.0f));
        court.world.Tick(kFrame);
        rig.SetRagdoll(true);
        rig.listRigid[2]->AddForce(glm::vec3(0.0f, 0.0f, 250.0f));  // a push on the chest, as a hit gives
        court.Run(2.0f);
        pose = Positions(rig);
    }
    for (std::size_t i = 0; i < poses[0].size(); ++i) EXPECT_EQ(poses[0][i], poses[1][i]) << CharacterRig::BoneNames[i];
}

// Arms up as at the rim, the hands where the rim would hold them.
void RaiseArms(CharacterRig& rig) {
    Animator& a = *rig.animator;
    a.SetLayerWeight(a.GetLayerIndex("Dunk"), 1.0f);
    a.Play("StartDunk", a.GetLayerIndex("Dunk"), 0.85f / 1.2f);
    a.Advance(0.0f);
    a.SetEnabled(false);
}

TEST(CharacterRig, PinnedHandsHoldTheRagdollHanging) {
    enum class Pin { Joint, FrozenHandBodies };
    for (Pin how : {Pin::Joint, Pin::FrozenHandBodies}) {
        SCOPED_TRACE(how == Pin::Joint ? "pin joints" : "frozen hand bodies");
        Court court;
        CharacterRig& rig = court.Spawn({0.0f, 1.5f, 0.0f});  // the clip lowers the hips toward the rim
        RaiseArms(rig);
        court.world.Tick(kFrame);
        const glm::vec3 left = rig.listHand[0]->position();
        const glm::vec3 right = rig.listHand[1]->position();
        ASSERT_GT(left.y, 2.4f);
        if (how == Pin::Joint) {
            rig.PinHands();
            EXPECT_TRUE(rig.handsPinned());
        } else {
            // What a character does before it hangs from the rim: heavy hands that cannot move,
            // set while animated; the ragdoll switch then leaves their constraints alone.
            for (Transform* hand : rig.listHand) {
                Rigidbody* body = hand->gameObject().GetComponent<Rigidbody>();
                body->mass = 5000.0f;
                body->constraints = RigidbodyConstraints::FreezePosition;
                body->useGravity = false;
            }
        }
        rig.SetRagdoll(true);
        court.Run(3.0f);
        const glm::vec3 hips = rig.hips()->position();
        EXPECT_LT(glm::length(rig.listHand[0]->position() - left), 0.08f);
        EXPECT_LT(glm::length(rig.listHand[1]->position() - right), 0.08f);
        EXPECT_LT(hips.y, std::min(left.y, right.y) - 0.8f) << "the body hangs below the hands";
        EXPECT_GT(hips.y, 0.3f) << "off the floor";
        EXPECT_LT(std::abs(hips.x), 0.15f) << "between the hands";
        // Still hanging a second later, any swing left dying down around the same place.
        court.Run(1.0f);
        EXPECT_LT(rig.hips()->position().y, std::min(left.y, right.y) - 0.8f);
        EXPECT_LT(glm::length(rig.hips()->position() - hips), 0.2f);
        EXPECT_LT(glm::length(rig.listHand[0]->position() - left), 0.08f);
        EXPECT_LT(FastestBody(rig), 0.5f);

        if (how == Pin::Joint) {
            rig.ReleaseHands();
            court.Run(2.0f);
            EXPECT_LT(rig.hips()->position().y, 0.5f) << "released, it drops";
        }
    }
}

TEST(CharacterRig, DataFaultsNameTheFile) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "dd_rig_test";
    std::filesystem::create_directories(dir / "characters");
    std::filesystem::copy_file(std::string(DD_SOURCE_DIR) + "/data/characters/character_animator.json",
                               dir / "characters/character_animator.json",
                               std::filesystem::copy_options::overwrite_existing);
    std::ifstream in(std::string(DD_SOURCE_DIR) + "/data/characters/character_rig.json");
    const nlohmann::json good = nlohmann::json::parse(in);
    struct Case {
        const char* what;
        nlohmann::json rig;
        const char* message;
    };
    nlohmann::json noHand = good;
    noHand["bones"].erase(9);  // Hand_R
    nlohmann::json badParent = good;
    badParent["bones"][1]["parent"] = "Tail";
    nlohmann::json noJoint = good;
    noJoint["bones"][2].erase("joint");
    nlohmann::json badShape = good;
    badShape["bones"][3]["collider"]["type"] = "cone";
    const Case cases[] = {
        {"missing bone", noHand, "the rig has no bone \"Hand_R\""},
        {"unknown parent", badParent, "bone \"Spine\": parent \"Tail\" must be declared before it"},
        {"missing joint", noJoint, "bone \"Chest\": needs a \"joint\""},
        {"unknown shape", badShape, "bone \"Head\": collider: unknown type \"cone\""},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "characters/character_rig.json") << c.rig.dump();
        try {
            LoadCharacterRigData(Assets(dir));
            ADD_FAILURE() << c.what;
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("character_rig.json: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    // Numbers too large for their type are a fault of the file like any other, never an
    // exception past the reader: a double overflow and an integer of 400 digits.
    const std::string text = good.dump();
    // The first "height" of the sorted dump is the body capsule's.
    const std::string height = "\"height\":" + good["body"]["height"].dump();
    ASSERT_NE(text.find(height), std::string::npos);
    for (const std::string& huge : {std::string("1e400"), std::string(400, '7')}) {
        std::string bad = text;
        bad.replace(bad.find(height), height.size(), "\"height\":" + huge);
        std::ofstream(dir / "characters/character_rig.json") << bad;
        try {
            LoadCharacterRigData(Assets(dir));
            ADD_FAILURE() << huge.substr(0, 10);
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("character_rig.json: /body/height (line 1, column "), std::string::npos) << what;
            EXPECT_NE(what.find("number too large"), std::string::npos) << what;
        }
    }
    std::ofstream(dir / "characters/character_rig.json") << good.dump();
    std::ofstream(dir / "characters/character_animator.json")
        << R"({"layers": [{"name": "TopPlayer", "states": [{"name": "Idle"}]}]})";
    try {
        LoadCharacterRigData(Assets(dir));
        ADD_FAILURE();
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("character_animator.json: no layer \"BottomPlayer\""), std::string::npos)
            << e.what();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
