#include "app/Demos.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "app/Autoplay.h"
#include "app/GameSetup.h"
#include "app/PlayedDemo.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Assets.h"
#include "game/characters/CharacterRig.h"

namespace app {

namespace {

void PrintPose(const char* label, double seconds, const CharacterRig& rig) {
    const glm::vec3 h = rig.hips()->position();
    const glm::vec3 l = rig.listHand[0]->position();
    const glm::vec3 r = rig.listHand[1]->position();
    std::printf(
        "%-8s t=%4.2f s  hips (%6.3f, %6.3f, %6.3f)  hand L (%6.3f, %6.3f, %6.3f)  hand R (%6.3f, %6.3f, %6.3f)\n",
        label, seconds, h.x, h.y, h.z, l.x, l.y, l.z, r.x, r.y, r.z);
}

float FastestBody(const CharacterRig& rig) {
    float fastest = 0.0f;
    for (engine::Rigidbody* b : rig.listRigid) fastest = std::max(fastest, glm::length(b->velocity()));
    return fastest;
}

// Steps the world for `seconds` at the headless frame time, printing the pose at the given times.
void Watch(engine::World& world, const CharacterRig& rig, float frame, double seconds, const char* label,
           const std::vector<double>& marks) {
    const double start = world.time().time;
    std::size_t next = 0;
    PrintPose(label, 0.0, rig);
    while (world.time().time - start < seconds - 1e-6) {
        world.Tick(frame);
        const double t = world.time().time - start;
        while (next < marks.size() && t + 1e-6 >= marks[next]) {
            PrintPose(label, t, rig);
            ++next;
        }
    }
}

// A rig dropped as a ragdoll from 1.5 m onto a floor, then stood up, lifted with its arms raised and
// hung by its hands from a rim's height, clear of the floor.
int RagdollDemo(const Options& options) {
    engine::World world(options.seedGiven ? options.seed : 1u);
    const engine::Assets assets = ShippedAssets(options);
    try {
        RegisterCharacterRig(world, assets);
    } catch (const engine::AssetError& e) {
        std::fprintf(stderr, "dunkdash: %s\n", e.what());
        return 1;
    }
    engine::GameObject& floor = world.CreateGameObject("Floor");
    floor.tag = "Floor";
    floor.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<engine::BoxCollider>(glm::vec3(30.0f, 1.0f, 30.0f));

    engine::GameObject& root = world.Instantiate(CharacterRig::TemplateName);
    root.transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
    CharacterRig& rig = *root.GetComponent<CharacterRig>();
    const float frame = options.frameTime > 0.0f ? options.frameTime : 1.0f / 60.0f;
    world.Tick(frame);  // the bones' bodies take the standing pose

    std::printf("ragdoll: dropped from 1.5 m (feet 1.5 m above the floor), 3 s\n");
    rig.SetRagdoll(true);
    Watch(world, rig, frame, 3.0, "falling", {0.25, 0.5, 1.0, 2.0, 3.0});
    std::printf("rest     hips %.3f m above the floor, fastest bone %.3f m/s\n", rig.hips()->position().y,
                FastestBody(rig));

    // Stand it back up with its arms raised, hands at the rim, and let it hang.
    rig.SetRagdoll(false);
    engine::Animator& animator = *rig.animator;
    const int dunk = animator.GetLayerIndex("Dunk");
    animator.SetLayerWeight(dunk, 1.0f);
    animator.Play("StartDunk", dunk, 0.85f / 1.2f);
    root.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    animator.Advance(0.0f);
    animator.SetEnabled(false);
    const glm::vec3 l = rig.listHand[0]->TransformPoint(rig.handPins[0]->anchor);
    const glm::vec3 r = rig.listHand[1]->TransformPoint(rig.handPins[1]->anchor);
    constexpr float kRimHeight = 3.05f;  // a regulation rim: the body hangs with its feet off the floor
    const float lift = kRimHeight - 0.5f * (l.y + r.y);
    root.transform().SetLocalPosition({0.0f, lift, 0.0f});
    world.Tick(frame);
    // The pins hold the palms (the joints' anchors), where a hand grips the rim.
    const glm::vec3 pinL = rig.listHand[0]->TransformPoint(rig.handPins[0]->anchor);
    const glm::vec3 pinR = rig.listHand[1]->TransformPoint(rig.handPins[1]->anchor);
    std::printf("hanging: hands pinned at (%.3f, %.3f, %.3f) and (%.3f, %.3f, %.3f), 3 s\n", pinL.x, pinL.y, pinL.z,
                pinR.x, pinR.y, pinR.z);
    rig.PinHandsAt(pinL, pinR);
    rig.SetRagdoll(true);
    Watch(world, rig, frame, 3.0, "hanging", {0.25, 0.5, 1.0, 2.0, 3.0});
    const glm::vec3 hips = rig.hips()->position();
    std::printf(
        "hung     hips %.3f m below the hands, %.3f m above the floor; hands %.3f m and %.3f m from their pins\n",
        0.5f * (pinL.y + pinR.y) - hips.y, hips.y,
        glm::length(rig.listHand[0]->TransformPoint(rig.handPins[0]->anchor) - pinL),
        glm::length(rig.listHand[1]->TransformPoint(rig.handPins[1]->anchor) - pinR));
    return 0;
}

struct Demo {
    const char* name;
    int (*run)(const Options&);
};

const Demo kDemos[] = {
    {"ragdoll", RagdollDemo},
};

}  // namespace

int RunDemo(const Options& options) {
    for (const Demo& d : kDemos) {
        if (options.demo == d.name) return d.run(options);
    }
    std::string names;
    for (const Demo& d : kDemos) names += (names.empty() ? "" : ", ") + std::string(d.name);
    std::fprintf(stderr, "dunkdash: unknown demo \"%s\" (demos: %s)\n", options.demo.c_str(), names.c_str());
    return 2;
}

bool IsGameDemo(const std::string& name) {
    PlayedDemo::Moment moment;
    return PlayedDemo::Parse(name, moment);
}

void StageGameDemo(engine::World& world, const Options& options) {
    PlayedDemo::Moment moment;
    if (!PlayedDemo::Parse(options.demo, moment)) return;
    engine::GameObject& demo = world.CreateGameObject("PlayedDemo");
    world.DontDestroyOnLoad(demo);
    demo.AddComponent<PlayedDemo>().moment = moment;
}

void StageAutoplay(engine::World& world, const Options& options) {
    if (!options.autoplay) return;
    engine::GameObject& bot = world.CreateGameObject("Autoplay");
    world.DontDestroyOnLoad(bot);
    Autoplay& a = bot.AddComponent<Autoplay>();
    a.skill = options.botSkill;
    a.levels = options.levels;
    a.reportPath = options.report;
    a.videosWatched = options.ads.empty() || options.ads == "watched";
    a.botShop = options.botShop;
    a.seeksKeys = options.botShop;
    // Its own generator: the game's draws stay as they would be without the bot.
    a.seed = ChooseSeed(options) ^ 0x9e3779b9u;
}

}  // namespace app
