// The scene pass's plan: a crowd dressed from palettes is one instanced draw per mesh whatever its
// colours, with every spectator's own colour, matrix and jump; spectators outside the view cost
// nothing; a different texture, tiling or side setting splits a draw; transparent surfaces stay far
// to near after the opaque ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScenePlan.h"
#include "engine/render/Texture.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// Each test fills a World with mesh renderers through Add, builds the plan with Plan and checks
// the runs and instances that come back, so the assertions read the plan and not a drawn image.
// The Renderer supplies the list of mesh renderers, and the camera supplies the matrix and the eye
// position. A run is a span of the plan's one instance array, from first up to first + count, with
// one renderer whose mesh stands for the whole span. A plan reflects the scene as it was when
// built, so whatever is moved, added or restyled must come before the Plan call that should show
// it.
struct ScenePlanTest : ::testing::Test {
    World world;
    // Must stay declared after world: members are initialised in declaration order, and this one
    // calls into world.
    Renderer& renderer = world.AddSystem<Renderer>();
    Camera* camera = nullptr;
    ScenePlan plan;
    std::shared_ptr<Mesh> body = Mesh::Capsule(0.3f, 1.0f, 1, 8);
    std::shared_ptr<Mesh> head = Mesh::Sphere(0.15f, 6);

    ScenePlanTest() {
        // At the origin looking down +z, the court's way.
        camera = &world.CreateGameObject("Camera").AddComponent<Camera>();
    }

    // The mesh and material are shared, not copied per object, so a test that edits a material
    // later changes every renderer it was given to.
    MeshRenderer& Add(const char* name, glm::vec3 at, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
        GameObject& o = world.CreateGameObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    }

    // The matrix takes a world position into camera space first and then through the projection,
    // so the order of the product matters.
    void Plan() {
        plan.Build(renderer.meshRenderers(), camera->projectionMatrix() * camera->worldToCameraMatrix(),
                   camera->transform().position());
    }

    // The instance a renderer was given, or null when it is not drawn.
    const MeshInstance* InstanceOf(const MeshRenderer& r) const {
        // An instance carries no link back to its renderer, so it is recognised by its place and
        // by the mesh of its run. Two renderers with the same mesh at the same place can't be told
        // apart here: the first match is returned for both.
        for (const SceneRun& run : plan.runs()) {
            for (std::size_t i = run.first; i < run.first + run.count; ++i) {
                const MeshInstance& inst = plan.instances()[i];
                // Column 3 of the model matrix is its translation. The comparison is exact, so a
                // renderer moved after the last Plan is no longer found.
                if (glm::vec3(inst.model[3]) == r.transform().position() && run.renderer->mesh == r.mesh) return &inst;
            }
        }
        return nullptr;
    }
};

TEST_F(ScenePlanTest, APaletteDressedCrowdIsOneDrawPerMeshWithEachSpectatorsOwnColourAndPlace) {
    std::vector<std::shared_ptr<Material>> shirts, skins;
    for (float c : {0.1f, 0.4f, 0.7f, 1.0f}) shirts.push_back(std::make_shared<Material>(glm::vec4(c, 0.2f, 0.3f, 1)));
    for (float c : {0.3f, 0.6f, 0.9f}) skins.push_back(std::make_shared<Material>(glm::vec4(c, c, 0.5f, 1)));
    std::vector<MeshRenderer*> shirtsDrawn, headsDrawn;
    for (int i = 0; i < 40; ++i) {
        // Rows of ten, one unit apart: spectator 7 sits at x 2.5, y 0 and spectator 39 at x 4.5, y
        // 3. No two seats coincide, which InstanceOf depends on.
        const glm::vec3 seat(static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10), 20.0f);
        shirtsDrawn.push_back(&Add("Spectator", seat, body, shirts[i % shirts.size()]));
        // Four shirts and three skins cycle at different lengths, so a pairing comes back only
        // after twelve spectators.
        headsDrawn.push_back(&Add("Head", seat + glm::vec3(0, 0.55f, 0), head, skins[i % skins.size()]));
    }
    // One of them jumps: its instance follows its transform.
    shirtsDrawn[7]->transform().SetPosition(shirtsDrawn[7]->transform().position() + glm::vec3(0, 0.35f, 0));
    // Planned after the jump, so that the instance holds the raised position that InstanceOf looks
    // for.
    Plan();

    ASSERT_EQ(plan.runs().size(), 2u) << "one draw for the bodies, one for the heads";
    EXPECT_EQ(plan.opaqueRunCount(), 2u);
    EXPECT_EQ(plan.instances().size(), 80u);
    for (const SceneRun& run : plan.runs()) EXPECT_EQ(run.count, 40u);
    for (std::size_t i = 0; i < shirtsDrawn.size(); ++i) {
        const MeshInstance* shirt = InstanceOf(*shirtsDrawn[i]);
        const MeshInstance* skin = InstanceOf(*headsDrawn[i]);
        // Stops the test here on a null, because both pointers are dereferenced next.
        ASSERT_TRUE(shirt && skin) << "spectator " << i;
        EXPECT_EQ(shirt->color, shirtsDrawn[i]->material->color) << "spectator " << i;
        EXPECT_EQ(skin->color, headsDrawn[i]->material->color) << "spectator " << i;
    }
    EXPECT_FLOAT_EQ(InstanceOf(*shirtsDrawn[7])->model[3].y, 0.35f) << "seated at 0, the jump is in its instance";
}

TEST_F(ScenePlanTest, WhatTheCameraCannotSeeIsLeftOutOfTheInstances) {
    const auto shirt = std::make_shared<Material>(glm::vec4(1, 0, 0, 1));
    MeshRenderer& ahead = Add("Ahead", {0, 0, 10}, body, shirt);
    const struct {
        const char* where;
        glm::vec3 at;
    } outside[] = {{"behind", {0, 0, -10}},
                   {"far left", {-60, 0, 10}},
                   {"far right", {60, 0, 10}},
                   {"high above", {0, 60, 10}},
                   {"past the far plane", {0, 0, 5000}}};
    std::vector<MeshRenderer*> hidden;
    // These share the mesh and material of the visible one, so any that were kept would raise the
    // instance count above 1.
    for (const auto& o : outside) hidden.push_back(&Add(o.where, o.at, body, shirt));
    Plan();
    EXPECT_EQ(plan.culledCount(), 5);
    ASSERT_EQ(plan.instances().size(), 1u);
    EXPECT_NE(InstanceOf(ahead), nullptr);
    for (std::size_t i = 0; i < hidden.size(); ++i) EXPECT_EQ(InstanceOf(*hidden[i]), nullptr) << outside[i].where;
}

TEST_F(ScenePlanTest, ALookThatDiffersBeyondColourIsADrawOfItsOwn) {
    const auto plain = std::make_shared<Material>(glm::vec4(1));
    const auto texture = std::make_shared<Texture>();
    // Called on the spot, so the list can be built step by step and still be const.
    const auto variants = [&] {
        std::vector<std::pair<const char*, std::shared_ptr<Material>>> v;
        auto textured = std::make_shared<Material>(glm::vec4(1), texture);
        // Copied from the textured material, so it keeps the same texture and differs in its
        // tiling alone.
        auto tiled = std::make_shared<Material>(*textured);
        tiled->textureScale = {4, 4};
        auto shifted = std::make_shared<Material>(*textured);
        shifted->textureOffset = {0.5f, 0};
        auto unlit = std::make_shared<Material>(glm::vec4(1));
        unlit->unlit = true;
        auto twoSided = std::make_shared<Material>(glm::vec4(1));
        twoSided->doubleSided = true;
        v = {{"textured", textured}, {"tiled", tiled}, {"shifted", shifted}, {"unlit", unlit}, {"two-sided", twoSided}};
        return v;
    }();
    Add("Plain", {0, 0, 10}, body, plain);
    Add("Plain, another mesh", {1, 0, 10}, head, plain);
    // All five stand at the same place with the same mesh, so only their materials can keep them
    // apart.
    for (const auto& [name, material] : variants) Add(name, {-1, 0, 10}, body, material);
    // And one more of each that joins the first's draw: the same look in another colour.
    auto tinted = std::make_shared<Material>(glm::vec4(0.2f, 0.4f, 0.6f, 1));
    Add("Plain, tinted", {2, 0, 10}, body, tinted);
    Plan();
    // Plain and tinted bodies share one run, the head has its own and the five variants add one
    // each: 7 runs for 8 instances.
    EXPECT_EQ(plan.runs().size(), 2u + variants.size());
    EXPECT_EQ(plan.instances().size(), 3u + variants.size());
}

TEST_F(ScenePlanTest, TransparentSurfacesFollowTheOpaqueOnesFarToNear) {
    const auto glass = std::make_shared<Material>(glm::vec4(1, 1, 1, 0.3f));
    glass->transparent = true;
    const auto tinted = std::make_shared<Material>(glm::vec4(0.5f, 0.8f, 1, 0.3f));
    tinted->transparent = true;
    tinted->doubleSided = true;
    const auto wall = std::make_shared<Material>(glm::vec4(1));
    // Near, far, middle: two of the same look with one of another look between them in depth.
    Add("Near glass", {0, 0, 5}, body, glass);
    Add("Far glass", {0, 0, 30}, body, glass);
    Add("Middle tinted", {0, 0, 15}, body, tinted);
    // Farther than every pane, yet expected in the first run: depth doesn't mix opaque surfaces
    // with transparent ones.
    Add("Wall", {0, 0, 40}, body, wall);
    Plan();
    ASSERT_EQ(plan.opaqueRunCount(), 1u);
    ASSERT_EQ(plan.runs().size(), 4u) << "the middle pane keeps the two glass panes apart";
    std::vector<float> depths;
    for (std::size_t i = plan.opaqueRunCount(); i < plan.runs().size(); ++i) {
        // Each of these runs holds one instance, so its first is enough. The camera looks down +z
        // from the origin, so z is the depth.
        depths.push_back(plan.instances()[plan.runs()[i].first].model[3].z);
    }
    EXPECT_EQ(depths, (std::vector<float>{30, 15, 5}));

    // Of one look, neighbours in depth share a draw, its instances still far to near.
    tinted->doubleSided = false;
    // The middle pane now differs from the glass in colour alone, so the three panes join: one run
    // for the wall and one for them.
    Plan();
    ASSERT_EQ(plan.runs().size(), 2u);
    ASSERT_EQ(plan.runs()[1].count, 3u);
    depths.clear();
    for (std::size_t i = 0; i < 3; ++i) depths.push_back(plan.instances()[plan.runs()[1].first + i].model[3].z);
    EXPECT_EQ(depths, (std::vector<float>{30, 15, 5}));
}

}  // namespace

TEST_F(ScenePlanTest, ARendererSwitchedOnAfterTheFirstFramesIsPlannedWithoutAllocation) {
    const auto white = std::make_shared<Material>(glm::vec4(1.0f));
    auto glass = std::make_shared<Material>(glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    glass->transparent = true;
    for (int i = 0; i < 10; ++i) Add("Piece", glm::vec3(static_cast<float>(i) - 5.0f, 0, 10), body, white);
    // Planned twice with the ten pieces alone, so the measured call below isn't one of the first.
    Plan();
    Plan();
    // A circle and its glow, shown only once a wait ends, each in a list of its own.
    MeshRenderer& circle = Add("Circle", glm::vec3(0, 0, 6), head, white);
    MeshRenderer& glow = Add("Glow", glm::vec3(0, 0, 7), head, glass);
    // The two objects were created before the counting starts, so their own allocations stay out
    // of it. This plan has to take in a second opaque mesh and its first transparent surface.
    EXPECT_EQ(test_support::AllocationsDuring([&] { Plan(); }), 0);
    EXPECT_NE(InstanceOf(circle), nullptr);
    EXPECT_NE(InstanceOf(glow), nullptr);
    // The glow is the one transparent run; the circle, though it shares the glow's mesh, is among
    // the opaque ones.
    EXPECT_EQ(plan.runs().size() - plan.opaqueRunCount(), 1u);
}
