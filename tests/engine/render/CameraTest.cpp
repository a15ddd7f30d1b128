// Which camera draws, how it projects the left-handed world onto the screen, and what the render
// system keeps track of without a GL context (headless runs and tests).
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { renderer.SetDrawableSize({540, 960}); }
    Camera& MakeCamera(const char* name, float depth) {
        GameObject& o = world.CreateGameObject(name);
        Camera& c = o.AddComponent<Camera>();
        c.depth = depth;
        return c;
    }
    World world;
    Renderer& renderer = world.AddSystem<Renderer>();
};

TEST_F(CameraTest, TheEnabledCameraOfHighestDepthDrawsTheLatestEnabledOnATie) {
    EXPECT_EQ(renderer.activeCamera(), nullptr);
    Camera& main = MakeCamera("Main", 0.0f);
    Camera& dunk = MakeCamera("Dunk", 0.0f);
    Camera& back = MakeCamera("Back", -1.0f);
    EXPECT_EQ(renderer.activeCamera(), &dunk) << "the most recently enabled of equal depth";
    dunk.SetEnabled(false);
    EXPECT_EQ(renderer.activeCamera(), &main);
    dunk.SetEnabled(true);
    main.SetEnabled(false);
    main.SetEnabled(true);
    EXPECT_EQ(renderer.activeCamera(), &main) << "re-enabling makes it the latest";
    main.gameObject().SetActive(false);
    dunk.gameObject().SetActive(false);
    EXPECT_EQ(renderer.activeCamera(), &back);
    main.depth = 5.0f;
    main.gameObject().SetActive(true);
    EXPECT_EQ(renderer.activeCamera(), &main);
    world.DestroyImmediate(main.gameObject());
    EXPECT_EQ(renderer.activeCamera(), &back);
}

TEST_F(CameraTest, ProjectsRightUpAndForwardTheWayTheWorldIsHanded) {
    Camera& cam = MakeCamera("Main", 0.0f);
    cam.transform().SetLocalPosition({0, 1, -10});
    const glm::vec3 centre = cam.WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam.WorldToScreenPoint({1, 1, 0}).x, 270.0f) << "+x is to the right";
    EXPECT_GT(cam.WorldToScreenPoint({0, 2, 0}).y, 480.0f) << "+y is up";
    // Half the vertical field of view above the axis lands on the top edge.
    const float up = std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f;
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 1 + up, 0}).y, 960.0f, 1e-2f);

    // Turned to look along +x, the world's -z is on the screen's right.
    cam.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_GT(cam.WorldToScreenPoint({5, 1, -12}).x, 270.0f);
    for (const glm::vec3 screen : {glm::vec3(10, 900, 3), glm::vec3(270, 480, 50), glm::vec3(500, 20, 7)}) {
        const glm::vec3 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.y, screen.y, 1e-2f);
        EXPECT_NEAR(back.z, screen.z, 1e-3f);
    }
}

TEST_F(CameraTest, WithoutGraphicsTheRendererTracksComponentsAndDropsTheInterface) {
    GameObject& o = world.CreateGameObject("Ball");
    auto shared = std::make_shared<Material>(glm::vec4(1, 0.5f, 0, 1));
    auto& a = o.AddComponent<MeshRenderer>(Mesh::Sphere(0.12f), shared);
    GameObject& other = world.CreateGameObject("Ball copy");
    auto& b = other.AddComponent<MeshRenderer>(Mesh::Sphere(0.12f), shared);
    EXPECT_EQ(renderer.meshRenderers().size(), 2u);
    // One shared material: a glow set on it shows on both.
    shared->SetColor("_EmissionColor", {1, 1, 0, 1});
    EXPECT_EQ(a.material->GetColor("_EmissionColor"), b.material->GetColor("_EmissionColor"));
    other.SetActive(false);
    EXPECT_EQ(renderer.meshRenderers().size(), 1u);

    UiQuad q;
    renderer.ui().AddQuad(q);
    ASSERT_FALSE(renderer.ui().empty());
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(renderer.ui().empty()) << "widgets fill the list anew each frame, drawn or not";
    EXPECT_TRUE(renderer.ReadPixels().empty());
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    EXPECT_EQ(renderer.drawableSize(), glm::ivec2(540, 960));

    // A renderer added after the components exist finds them on its first frame.
    World late;
    GameObject& lamp = late.CreateGameObject("Sun");
    lamp.AddComponent<Light>();
    late.CreateGameObject("Floor").AddComponent<MeshRenderer>(Mesh::Plane({10, 10}), shared);
    Renderer& r2 = late.AddSystem<Renderer>();
    late.Tick(1.0f / 60.0f);
    EXPECT_EQ(r2.meshRenderers().size(), 1u);
}

TEST(RendererScene, EachWorldHasItsOwnScreenFogAndSharedMeshes) {
    // A phone-sized world beside a default one: neither sees the other's screen, fog or meshes.
    World phone;
    Renderer& phoneRenderer = phone.AddSystem<Renderer>();
    phoneRenderer.SetDrawableSize({1080, 2400});
    phoneRenderer.renderSettings.fogEndDistance = 130.0f;
    Camera& phoneCamera = phone.CreateGameObject("Camera").AddComponent<Camera>();
    World desk;
    Camera& deskCamera = desk.CreateGameObject("Camera").AddComponent<Camera>();

    EXPECT_EQ(phoneCamera.pixelWidth(), 1080);
    EXPECT_EQ(phoneCamera.pixelHeight(), 2400);
    EXPECT_FLOAT_EQ(phoneCamera.aspect(), 1080.0f / 2400.0f);
    // Without a renderer, the portrait default.
    EXPECT_EQ(deskCamera.pixelWidth(), Renderer::kDefaultWidth);
    EXPECT_EQ(deskCamera.pixelHeight(), Renderer::kDefaultHeight);

    // Asking for a world's meshes gives it a renderer (without graphics) if it had none.
    MeshCache& deskMeshes = MeshCache::Of(desk);
    ASSERT_NE(desk.GetSystem<Renderer>(), nullptr);
    EXPECT_EQ(&deskMeshes, &Renderer::Of(desk).meshes());
    EXPECT_EQ(desk.GetSystem<Renderer>()->renderSettings.fogEndDistance, RenderSettings{}.fogEndDistance);
    EXPECT_EQ(deskCamera.pixelWidth(), Renderer::kDefaultWidth);

    const auto ball = MeshCache::Of(phone).Sphere(0.12f);
    EXPECT_EQ(MeshCache::Of(phone).Sphere(0.12f), ball) << "one mesh for every ball of a world";
    EXPECT_NE(deskMeshes.Sphere(0.12f), ball) << "worlds do not share meshes";
    EXPECT_EQ(MeshCache::Of(phone).meshCount(), 1u);
}

}  // namespace
