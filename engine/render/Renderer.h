#pragma once
// The render system: each frame, after LateUpdate, it draws every active MeshRenderer and particle
// system as seen by the enabled Camera of the highest depth, then the interface draw list on
// top, into an offscreen frame that the window driver presents (or a screenshot reads).
//
// Components register themselves in OnEnable and leave in OnDisable; a Renderer added to a world
// that already holds enabled components finds them on its first frame. Without InitGraphics (no GL
// context: headless runs, tests) Render draws nothing and only clears the interface draw list,
// so widgets may fill it either way.
//
// The renderer also holds what belongs to the scene it draws rather than to the process: the
// screen size (the drawable size below, which cameras read), the fog and ambient light, and the
// cache of shared procedural meshes. Two worlds never see each other's.
//
// GL stays behind this header: nothing here needs a GL include.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/System.h"
#include "engine/render/FrameStats.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

class Renderer : public System {
public:
    Renderer();
    ~Renderer() override;

    // The world's renderer, added without graphics if it has none yet (as headless runs have).
    static Renderer& Of(World& world);

    // Needs the OpenGL 3.3 core context current. False, with the reason, when shaders or the
    // frame buffer cannot be made. The context must stay current until ShutdownGraphics or the
    // destructor.
    bool InitGraphics(std::string& error);
    void ShutdownGraphics();
    bool hasGraphics() const { return gl != nullptr; }

    // The size of the frame in pixels (the window's drawable size): the screen of this world's
    // cameras and interface. Headless runs keep the portrait default, so that screen-space maths
    // behave as in a default window.
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    void SetDrawableSize(glm::ivec2 pixels);
    glm::ivec2 drawableSize() const { return size; }
    // Samples per pixel of the frame; 1 turns multisampling off. Applied on the next frame.
    void SetMultisampling(int samples) { msaa = samples; }
    int multisampling() const { return msaa; }
    // Anisotropic filtering of smooth textures (the floor at a grazing angle), up to what the
    // driver allows; 1 turns it off. Applied at once, to textures already uploaded too.
    void SetAnisotropy(float level);
    float anisotropy() const { return anisotropyLevel; }
    // The driver's name for what draws (GL_RENDERER), empty without graphics: the display
    // settings' defaults depend on it.
    const std::string& deviceName() const { return device; }

    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(Camera& camera);
    void Unregister(Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshList; }
    // The camera that draws: enabled, highest depth, most recently enabled on a tie. Null if none.
    Camera* activeCamera() const;

    // The interface's drawing for this frame; cleared after each Render.
    UiDrawList& ui() { return uiList; }
    const FrameStats& stats() const { return lastStats; }
    // The F3 overlay: draw calls, triangles and frame time in the top left corner.
    bool showStats = false;
    // Fog and ambient light of the scene drawn; the scene that starts sets them.
    RenderSettings renderSettings;
    MeshCache& meshes() { return meshCache; }

    void Render(World& world) override;
    // Copies the finished frame to the window (the default framebuffer); call before swapping.
    void PresentToWindow();
    // The finished frame, RGBA, first row = top. Empty without graphics.
    std::vector<std::uint8_t> ReadPixels() const;

private:
    struct Gl;
    void FindExisting(World& world);
    void UploadNewMeshes(World& world);
    void DrawScene(const Camera& camera, FrameStats& stats);
    void DrawParticles(const Camera& camera, FrameStats& stats);
    void DrawInterface(FrameStats& stats);
    void AddStatsOverlay();

    std::unique_ptr<Gl> gl;
    std::vector<MeshRenderer*> meshList;
    std::vector<Camera*> cameraList;  // in the order they were enabled
    std::vector<Light*> lightList;
    std::vector<ParticleSystem*> particleList;
    UiDrawList uiList;
    FrameStats lastStats;
    MeshCache meshCache;
    glm::ivec2 size{kDefaultWidth, kDefaultHeight};
    int msaa = 4;
    float anisotropyLevel = 8.0f;
    std::string device;
    bool scanned = false;
    std::uint64_t uploadedStructure = 0;  // the world's structure count the GPU copies were made for
};

}  // namespace engine
