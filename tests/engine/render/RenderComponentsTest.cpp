// The render components from data: every field read into the component and written back as it
// was given, materials and meshes shared by path, a mesh file's shape, and faults of those files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderSettings.h"
#include "engine/render/Texture.h"
#include "tests/support/DataSession.h"
#include "tests/support/JsonSubset.h"

using namespace engine;

namespace {

// Each test gets its own folder, since the test's name is part of the path. The initializer of dir
// runs before the constructor body, so the body can already use it. It asks for the running test,
// so an object of this type has to be made inside a test body.
struct RenderData {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (std::string("dd_render_data_") +
                                 testing::UnitTest::GetInstance()->current_test_info()->name());
    RenderData() {
        // A run that ended before its destructor leaves its folder behind, and copy_file below
        // would fail on a ring.png that is already there.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "materials");
        std::filesystem::create_directories(dir / "meshes");
        // The picture goes in the root of the folder, not beside the material, because the
        // material names it as ring.png and paths are taken from the data root.
        std::filesystem::copy_file(DD_SOURCE_DIR "/data/ui/ring.png", dir / "ring.png");
        // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
        // closed before the session opens it.
        std::ofstream(dir / "materials/ball.json")
            << R"({"name": "Ball", "color": [1, 0.5, 0], "texture": "ring.png", "textureScale": [2, 2], "unlit": true})";
        std::ofstream(dir / "meshes/rim.json") << R"({"shape": "Torus", "majorRadius": 0.23, "minorRadius": 0.02})";
        std::ofstream(dir / "meshes/bad.json") << R"({"shape": "Cone"})";
    }
    ~RenderData() { std::filesystem::remove_all(dir); }
};

TEST(RenderComponents, EveryFieldFromDataAndBack) {
    // Declared before the session, so it is destroyed after it and the folder outlives whatever
    // the session still holds.
    RenderData files;
    testsupport::DataSession data(RegisterRenderComponents, files.dir);
    const Json node = Json::parse(R"({
      "name": "Ball",
      "components": {
        "MeshRenderer": {"mesh": "primitive:Sphere", "material": "materials/ball.json", "castShadows": false},
        "Camera": {"fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 200, "depth": 1,
                   "backgroundColor": [0.1, 0.2, 0.3, 1]},
        "Light": {"color": [1, 0.9, 0.8, 1], "intensity": 1.5},
        "ParticleSystem": {
          "main": {"duration": 2, "loop": false, "startLifetime": 0.8, "startSpeed": 3, "startSize": 0.2,
                   "startColor": [1, 1, 0, 1], "gravityModifier": 0.5, "maxParticles": 50, "playOnAwake": false,
                   "simulationSpace": "World"},
          "emission": {"enabled": true, "rateOverTime": 0, "bursts": [{"time": 0, "count": 30}, {"time": 0.5, "count": 5}]},
          "shape": {"shape": "Hemisphere", "radius": 0.3, "angle": 15},
          "colorOverLifetime": {"enabled": true, "start": [1, 1, 1, 1], "end": [1, 0, 0, 0]},
          "sizeOverLifetime": {"enabled": true, "size": [[0, 1], [1, 0]]},
          "material": "materials/ball.json", "additive": true}
      },
      "children": [{"name": "Rim", "components": {"MeshRenderer": {"mesh": "meshes/rim.json", "material": "materials/ball.json"}}}]
    })");
    GameObject& ball = data.Build(node);
    const MeshRenderer& renderer = *ball.GetComponent<MeshRenderer>();
    // The lines below read through both pointers, so a missing material or texture has to stop the
    // test here.
    ASSERT_TRUE(renderer.material && renderer.material->texture);
    // The file gives three colour numbers, 1, 0.5 and 0. The fourth, alpha, is filled in as 1.
    EXPECT_EQ(renderer.material->color, glm::vec4(1, 0.5f, 0, 1));
    EXPECT_TRUE(renderer.material->unlit);
    EXPECT_GT(renderer.material->texture->width, 0);
    const ParticleSystem& particles = *ball.GetComponent<ParticleSystem>();
    // These compare pointers, not contents. The ball, its particles and the child Rim all name
    // materials/ball.json, and all three must hold the same object.
    EXPECT_EQ(particles.material, renderer.material) << "one material per path";
    EXPECT_EQ(ball.transform().Find("Rim")->gameObject().GetComponent<MeshRenderer>()->material, renderer.material);
    ASSERT_EQ(particles.emission.bursts.size(), 2u);
    EXPECT_EQ(particles.emission.bursts[1].count, 5);
    EXPECT_EQ(particles.main.simulationSpace, ParticleSystem::SimulationSpace::World);
    // The keys (0, 1) and (1, 0) are joined by a straight line: 1 - 0.25 is 0.75. A curve with
    // flat ends would give about 0.84 here.
    EXPECT_FLOAT_EQ(particles.sizeOverLifetime.size.Evaluate(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(ball.GetComponent<Camera>()->fieldOfView, 50.0f);
    const Mesh& rim = *ball.transform().Find("Rim")->gameObject().GetComponent<MeshRenderer>()->mesh;
    // The outer radius is the major plus the minor one, 0.23 + 0.02 = 0.25, so the ring is 0.5
    // wide.
    EXPECT_NEAR(rim.bounds.size().x, 2 * 0.25f, 1e-3f) << "a torus of the file's radii";
    // Containment is enough, not equality, so the written data may also hold fields that the input
    // left out.
    EXPECT_TRUE(testsupport::JsonContains(node, data.Write(ball)));

    Json badMesh = node;
    // Only the child's mesh path changes, so the rest of the scene still builds and the error can
    // come from nowhere else.
    badMesh["children"][0]["components"]["MeshRenderer"]["mesh"] = "meshes/bad.json";
    try {
        data.Build(badMesh);
        ADD_FAILURE();
    } catch (const AssetError& e) {
        // The message has two halves: first the place in the scene that names the mesh, then the
        // place in the mesh file that is wrong. Both are needed to find the mistake from the text
        // alone.
        EXPECT_NE(std::string(e.what()).find("test.json: /objects/0/children/0/components/MeshRenderer/mesh: "),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("bad.json: /shape: unknown name \"Cone\""), std::string::npos) << e.what();
    }
}

TEST(RenderComponents, ASceneFileSetsTheFogAndAmbientLightOfItsWorld) {
    RenderData files;
    testsupport::DataSession data(RegisterRenderComponents, files.dir);
    const Json node = Json::parse(R"({"name": "Lighting", "components": {"SceneRenderSettings": {
        "fog": true, "fogColor": [0.1, 0.2, 0.3, 1], "fogStartDistance": 40, "fogEndDistance": 90,
        "ambientLight": [0.5, 0.4, 0.3, 1]}}})");
    GameObject& lighting = data.Build(node);
    // The values are read from the renderer of the session's world and not from the component, so
    // this shows that building the object also applied them.
    const RenderSettings& settings = Renderer::Of(data.world).renderSettings;
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(settings.fogColor, glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(settings.fogStartDistance, 40.0f);
    EXPECT_FLOAT_EQ(settings.fogEndDistance, 90.0f);
    EXPECT_EQ(settings.ambientLight, glm::vec4(0.5f, 0.4f, 0.3f, 1.0f));
    EXPECT_TRUE(testsupport::JsonContains(node, data.Write(lighting)));

    // A second scene's settings, once enabled, replace the first's.
    data.Build(Json::parse(R"({"name": "Clear", "components": {"SceneRenderSettings": {"fog": false}}})"));
    EXPECT_FALSE(Renderer::Of(data.world).renderSettings.fog);
    // The second scene doesn't mention the start distance. It must go back to the default and not
    // stay at the first scene's 40, so the settings are replaced whole and not merged.
    EXPECT_EQ(Renderer::Of(data.world).renderSettings.fogStartDistance, RenderSettings{}.fogStartDistance);
}

}  // namespace
