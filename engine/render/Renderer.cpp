// Sections: registration; graphics set-up; the frame; scene pass; particle pass; interface pass;
// stats overlay.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuCache.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderShaders.h"
#include "engine/render/ScenePlan.h"
#include "engine/render/TextLayout.h"

namespace engine {

// Everything that needs a GL context. It is held from a successful InitGraphics until
// ShutdownGraphics, and a null `gl` is how the other methods recognise a headless run.
struct Renderer::Gl {
    GlShader mesh, particle, ui;
    GpuCache cache;
    FrameTarget target;
    GLuint particleVao = 0, particleVbo = 0;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    GLuint instanceVbo = 0;
    // Particle vertices of one system at a time; cleared but not freed, so its capacity carries
    // over between systems and frames.
    std::vector<float> scratch;
    // The scene pass's plan, kept between frames so that drawing does not allocate.
    ScenePlan plan;

    // GL ignores the name 0 when deleting, so a Gl dropped halfway through InitGraphics is
    // destroyed like a complete one. The context has to be current here.
    ~Gl() {
        const GLuint vaos[2] = {particleVao, uiVao};
        const GLuint buffers[4] = {particleVbo, uiVbo, uiEbo, instanceVbo};
        glDeleteVertexArrays(2, vaos);
        glDeleteBuffers(4, buffers);
    }
};

namespace {

// Keeps one entry per object, so a component that registered itself and is then met by
// FindExisting is not drawn twice. The list holds plain pointers and owns nothing: an object has
// to unregister before it dies.
template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

// Vertex layout shared by the particle and interface buffers: position, uv, colour.
void SetUpStreamingVao(GLuint vao, GLuint vbo, GLuint ebo, int positionSize) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The element buffer binding is stored in the vertex array, so it has to be made while `vao`
    // is bound. Particles pass 0 because they are drawn without indices.
    if (ebo) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    // Particles have 3 + 2 + 4 = 9 floats, a stride of 36 bytes with uv at byte 12 and colour at
    // byte 20. The interface has 8 floats, 32 bytes, which UiDrawList::Vertex has to match.
    const GLsizei stride = (positionSize + 2 + 4) * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, positionSize, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(positionSize * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>((positionSize + 2) * sizeof(float)));
    glBindVertexArray(0);
}

// The on/off switch travels as the z of uFog, 1 or 0, which the shader compares with 0.5.
void SetFog(GlShader& shader, const glm::vec3& cameraPosition, const RenderSettings& settings) {
    shader.Set("uCameraPos", cameraPosition);
    shader.Set("uFogColor", glm::vec3(settings.fogColor));
    shader.Set("uFog", glm::vec3(settings.fogStartDistance, settings.fogEndDistance, settings.fog ? 1.0f : 0.0f));
}

// Without anisotropic filtering a floor seen at a grazing angle falls to a blurred mip level a
// few metres out; sampling one level finer keeps its planks and lines readable at no cost a
// software rasteriser can measure (anisotropic filtering doubles its frame).
constexpr float kLodBiasWithoutAnisotropy = -1.0f;

// Points the bound vertex array's instance attributes at the instances from `first` on.
void BindInstances(GLuint buffer, std::size_t first) {
    // OpenGL 3.3 has no draw call that starts at a given instance, so each run moves the attribute
    // pointers instead: a run with `first` = 10 starts 10 * sizeof(MeshInstance) bytes into the
    // buffer. The pointers are recorded in the bound vertex array, so the mesh's own has to be
    // bound before this call.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto at = [first](std::size_t offset) {
        return reinterpret_cast<const void*>(first * sizeof(MeshInstance) + offset);
    };
    const GLsizei stride = sizeof(MeshInstance);
    // A mat4 attribute takes four consecutive locations, one per column, here 3 to 6. The divisor
    // of 1 advances them once per instance instead of once per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
        glVertexAttribDivisor(3 + c, 1);
    }
    // The mat3 takes locations 7 to 9 in the same way; its columns are read as tightly packed
    // vec3s.
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(7 + c);
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, normalMatrix) + c * sizeof(glm::vec3)));
        glVertexAttribDivisor(7 + c, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(10, 1);
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, emission)));
    glVertexAttribDivisor(11, 1);
}

}  // namespace

// The interface's scale starts from the default size too: a headless run, which never sets one,
// lays its widgets out as a default window does and as a replay of it in the window will.
Renderer::Renderer() { uiList.SetScreenSize(glm::vec2(size)); }

// Defaulted here, where Gl is a complete type, because destroying the pointer that owns it needs
// its destructor.
Renderer::~Renderer() = default;

// The renderer it adds starts without graphics, and components enabled before that are picked up
// by FindExisting on the first Render.
Renderer& Renderer::Of(World& world) {
    if (auto* r = world.GetSystem<Renderer>()) return *r;
    return world.AddSystem<Renderer>();
}

// ---- registration -------------------------------------------------------------------------------

void Renderer::Register(MeshRenderer& r) { AddOnce(meshList, r); }
// Erasing a pointer that is not in the list does nothing, so unregistering something never
// registered is harmless.
void Renderer::Unregister(MeshRenderer& r) { std::erase(meshList, &r); }
void Renderer::Register(Camera& c) {
    // Unlike the other lists, a camera registered again moves to the end, because activeCamera
    // settles equal depths in favour of the latest one.
    std::erase(cameraList, &c);
    cameraList.push_back(&c);
}
void Renderer::Unregister(Camera& c) { std::erase(cameraList, &c); }
void Renderer::Register(Light& l) { AddOnce(lightList, l); }
void Renderer::Unregister(Light& l) { std::erase(lightList, &l); }
void Renderer::Register(ParticleSystem& p) { AddOnce(particleList, p); }
void Renderer::Unregister(ParticleSystem& p) { std::erase(particleList, &p); }

// The highest depth wins, and `>=` lets the later of two equals win: depths 0, 1, 1 give the third
// camera. Returns null when no camera is active, in which case Render clears to black and draws
// just the interface.
Camera* Renderer::activeCamera() const {
    Camera* best = nullptr;
    for (Camera* c : cameraList) {
        if (!c->isActiveAndEnabled()) continue;
        if (!best || c->depth >= best->depth) best = c;
    }
    return best;
}

// Components register when they are enabled, but one enabled before the world had a Renderer found
// nothing to register with. This scan, made once on the first Render, catches up on those.
void Renderer::FindExisting(World& world) {
    scanned = true;
    for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
        if (r->isActiveAndEnabled()) Register(*r);
    }
    for (Camera* c : world.FindObjectsOfType<Camera>()) {
        // Register would move a camera already listed to the end and so change which of two equal
        // depths wins; this adds just the absent ones.
        if (c->isActiveAndEnabled() && std::find(cameraList.begin(), cameraList.end(), c) == cameraList.end()) {
            cameraList.push_back(c);
        }
    }
    for (Light* l : world.FindObjectsOfType<Light>()) {
        if (l->isActiveAndEnabled()) Register(*l);
    }
    for (ParticleSystem* p : world.FindObjectsOfType<ParticleSystem>()) {
        if (p->isActiveAndEnabled()) Register(*p);
    }
}

// A renderer's mesh and texture go to the GPU when it enters the world, switched on or not, so
// that something shown in the middle of play (a shot circle built off and switched on later)
// neither uploads nor allocates on the frame it first shows.
void Renderer::UploadNewMeshes(World& world) {
    // The walk over all mesh renderers is made only when the world's structure counter has moved.
    // A mesh swapped in without such a change is still fetched from the cache by DrawScene when it
    // is drawn.
    if (world.structureChanges() == uploadedStructure) return;
    uploadedStructure = world.structureChanges();
    const std::shared_ptr<Texture> white = ProceduralTextures::White();
    for (const MeshRenderer* r : world.ObjectsOfType<MeshRenderer>(true)) {
        if (!r->mesh || !r->material || r->mesh->indices.empty()) continue;
        gl->cache.MeshFor(r->mesh);
        gl->cache.TextureFor(r->material->texture ? r->material->texture : white);
    }
}

// ---- graphics set-up ----------------------------------------------------------------------------

bool Renderer::InitGraphics(std::string& error) {
    // epoxy reports the version as major * 10 + minor, so 3.3 is 33, and a driver at 31 is
    // reported as "3.1". The context has to be current before this call.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    // Built in a local and moved into `gl` at the very end, so any failure on the way frees what
    // was made and leaves the renderer without half-built graphics.
    auto g = std::make_unique<Gl>();
    if (!g->mesh.Build("mesh", RenderShaders::kMeshVertex, RenderShaders::kMeshFragment, error) ||
        !g->particle.Build("particle", RenderShaders::kParticleVertex, RenderShaders::kParticleFragment, error) ||
        !g->ui.Build("interface", RenderShaders::kUiVertex, RenderShaders::kUiFragment, error)) {
        return false;
    }
    glGenVertexArrays(1, &g->particleVao);
    glGenBuffers(1, &g->particleVbo);
    SetUpStreamingVao(g->particleVao, g->particleVbo, 0, 3);
    glGenVertexArrays(1, &g->uiVao);
    glGenBuffers(1, &g->uiVbo);
    glGenBuffers(1, &g->uiEbo);
    SetUpStreamingVao(g->uiVao, g->uiVbo, g->uiEbo, 2);
    glGenBuffers(1, &g->instanceVbo);
    // Creating the frame buffer now turns a refusal into a start-up error instead of a first frame
    // that draws nothing.
    if (!g->target.Ensure(size.x, size.y, msaa)) {
        error = "the driver refuses an offscreen frame buffer of " + std::to_string(size.x) + "x" +
                std::to_string(size.y);
        return false;
    }
    // The level may have been set while there was no cache to receive it; SetAnisotropy keeps it
    // in the member for this moment.
    g->cache.SetAnisotropy(anisotropyLevel);
    const GLubyte* name = glGetString(GL_RENDERER);
    // glGetString returns null on an error, and a std::string must not be built from null.
    device = name ? reinterpret_cast<const char*>(name) : "";
    gl = std::move(g);
    return true;
}

void Renderer::ShutdownGraphics() {
    // Deletes the GL objects, so the context must still be current. From here on Render takes its
    // headless path.
    gl.reset();
    device.clear();
}

void Renderer::SetAnisotropy(float level) {
    anisotropyLevel = level;
    if (gl) gl->cache.SetAnisotropy(level);
}

void Renderer::SetDrawableSize(glm::ivec2 pixels) {
    // A side of 0, as a minimised window can report, becomes 1: (0, 720) gives (1, 720). The frame
    // buffer itself follows at the next Render, through Ensure.
    size = glm::max(pixels, glm::ivec2(1));
    uiList.SetScreenSize(glm::vec2(size));
}

// ---- the frame ----------------------------------------------------------------------------------

void Renderer::Render(World& world) {
    const auto started = std::chrono::steady_clock::now();
    if (!scanned) FindExisting(world);
    FrameStats stats;
    stats.frameTime = world.time().unscaledDeltaTime;
    if (!gl) {
        // Emptied on every way out of Render, even with nothing drawn; otherwise a headless run
        // would pile up the interface of each frame.
        uiList.Clear();
        lastStats = stats;
        return;
    }
    // Added before this frame is measured, so the overlay shows the numbers of the last completed
    // frame.
    if (showStats) AddStatsOverlay();
    if (!gl->target.Ensure(size.x, size.y, msaa)) {
        uiList.Clear();
        return;
    }
    UploadNewMeshes(world);
    gl->target.BindForDrawing();
    const Camera* camera = activeCamera();
    const glm::vec4 clear = camera ? camera->backgroundColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // glClear obeys the depth mask: with writes off, the old depth would survive and hide the new
    // frame.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) {
        DrawScene(*camera, stats);
        DrawParticles(*camera, stats);
    }
    // Comes last so that it lies over the scene and particles, and runs without a camera too, so
    // menus need none.
    DrawInterface(stats);
    gl->target.Resolve();
    gl->cache.Sweep();
    uiList.Clear();
    // Wall time spent inside this call; the GPU may still be working on the commands when it is
    // taken.
    stats.renderTime = std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
    lastStats = stats;
}

void Renderer::PresentToWindow() {
    if (gl) gl->target.Present(size.x, size.y);
}

std::vector<std::uint8_t> Renderer::ReadPixels() const {
    // A headless caller gets an empty vector, so the size has to be checked before indexing.
    if (!gl) return {};
    return gl->target.ReadPixels();
}

// ---- scene pass ---------------------------------------------------------------------------------

void Renderer::DrawScene(const Camera& camera, FrameStats& stats) {
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const glm::vec3 eye = camera.transform().position();
    ScenePlan& plan = gl->plan;
    // Build sorts the visible renderers into runs that each become one instanced draw, opaque runs
    // first.
    plan.Build(meshList, viewProjection, eye);
    stats.meshesCulled += plan.culledCount();
    const std::vector<MeshInstance>& instances = plan.instances();
    const std::vector<SceneRun>& runs = plan.runs();
    if (runs.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, gl->instanceVbo);
    // All instances go up in one upload and each run then reads its own slice. Giving the buffer
    // new storage lets the driver avoid waiting for draws that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data(),
                 GL_STREAM_DRAW);

    GlShader& shader = gl->mesh;
    shader.Use();
    shader.Set("uViewProjection", viewProjection);
    shader.Set("uTexture", 0);
    SetFog(shader, eye, renderSettings);
    shader.Set("uAmbient", glm::vec3(renderSettings.ambientLight));
    shader.Set("uLodBias", gl->cache.anisotropy() > 1.0f ? 0.0f : kLodBiasWithoutAnisotropy);
    // The shader takes a single directional light: the first active one in order of registration.
    // Others have no effect.
    const Light* light = nullptr;
    for (const Light* l : lightList) {
        if (l->isActiveAndEnabled()) {
            light = l;
            break;
        }
    }
    // Without a light the colour is black, which leaves ambient light and emission; the downward
    // direction is then just a valid placeholder.
    shader.Set("uLightDirection", light ? glm::normalize(light->direction()) : glm::vec3(0, -1, 0));
    shader.Set("uLightColor", light ? glm::vec3(light->color) * light->intensity : glm::vec3(0.0f));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes wind their outside faces clockwise as seen on screen once the left-handed world is
    // flipped into GL's eye space.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
    const std::shared_ptr<Texture> white = ProceduralTextures::White();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The switch happens once: with 5 runs of which 3 are opaque, runs 0 to 2 write depth, and
        // from i = 3 on blending is enabled and depth writes are off. The depth test stays on, so
        // opaque surfaces still hide transparent ones behind them.
        if (i == plan.opaqueRunCount()) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the frame stays opaque: 0.5 over 1 gives 0.5 + 1 *
            // 0.5 = 1, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const SceneRun& run = runs[i];
        // The run's renderers share texture, tiling, unlit and sides, so one material can speak
        // for all of them; colour and emission, which may differ, come from the instances.
        const Material& m = *run.renderer->material;
        glBindTexture(GL_TEXTURE_2D, gl->cache.TextureFor(m.texture ? m.texture : white));
        shader.Set("uUnlit", m.unlit ? 1 : 0);
        shader.Set("uUvTransform", glm::vec4(m.textureScale, m.textureOffset));
        if (m.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        const GpuCache::GpuMesh& mesh = gl->cache.MeshFor(run.renderer->mesh);
        glBindVertexArray(mesh.vao);
        BindInstances(gl->instanceVbo, run.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
        stats.meshesDrawn += static_cast<int>(run.count);
        stats.triangles += mesh.indexCount / 3 * static_cast<int>(run.count);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// ---- particle pass ------------------------------------------------------------------------------

void Renderer::DrawParticles(const Camera& camera, FrameStats& stats) {
    const glm::mat4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const glm::quat rotation = camera.transform().rotation();
    // Billboards face the camera: their corners follow the camera's own right and up.
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0), up = rotation * glm::vec3(0, 1, 0);
    GlShader& shader = gl->particle;
    // The state is set at the first system that has particles, so a frame without any skips the
    // set-up.
    bool prepared = false;
    for (const ParticleSystem* ps : particleList) {
        if (ps->particles().empty()) continue;
        if (!prepared) {
            prepared = true;
            shader.Use();
            shader.Set("uViewProjection", viewProjection);
            shader.Set("uTexture", 0);
            SetFog(shader, camera.transform().position(), renderSettings);
            glEnable(GL_DEPTH_TEST);
            // Particles are tested against the scene's depth but do not write their own, or the
            // transparent corners of one quad would cut holes in those behind it.
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBindVertexArray(gl->particleVao);
            glBindBuffer(GL_ARRAY_BUFFER, gl->particleVbo);
        }
        std::vector<float>& v = gl->scratch;
        v.clear();
        const glm::vec4 tint = ps->material ? ps->material->color : glm::vec4(1.0f);
        for (const ParticleSystem::Particle& p : ps->particles()) {
            const glm::vec3 centre = ps->WorldPosition(p);
            const float half = ps->CurrentSize(p) * 0.5f;
            const glm::vec4 color = ps->CurrentColor(p) * tint;
            const glm::vec3 corners[4] = {centre + (-right - up) * half, centre + (right - up) * half,
                                          centre + (right + up) * half, centre + (-right + up) * half};
            const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles, 0-1-2 and 0-2-3, with the shared corners repeated because there is no
            // index buffer: 6 vertices of 9 floats, 54 floats per particle.
            for (int k : {0, 1, 2, 0, 2, 3}) {
                v.insert(v.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y, color.r, color.g,
                                   color.b, color.a});
            }
        }
        const std::shared_ptr<Texture>& texture = ps->material && ps->material->texture ? ps->material->texture
                                                                                        : ProceduralTextures::SoftDot();
        glBindTexture(GL_TEXTURE_2D, gl->cache.TextureFor(texture));
        // Additive blending adds colour times alpha to what is there, so black adds nothing and
        // overlapping sparks grow brighter.
        if (ps->additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
        // Nine floats make a vertex: 10 particles give 540 floats, 60 vertices and 20 triangles.
        const auto vertexCount = static_cast<GLsizei>(v.size() / 9);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        ++stats.drawCalls;
        stats.triangles += vertexCount / 3;
        stats.particles += ps->particleCount();
    }
    if (prepared) {
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }
}

// ---- interface pass -----------------------------------------------------------------------------

void Renderer::DrawInterface(FrameStats& stats) {
    if (uiList.empty()) return;
    uiList.SetScreenSize(glm::vec2(size));
    const glm::vec2 canvas = uiList.canvasSize();
    GlShader& shader = gl->ui;
    shader.Use();
    // Bottom is 0 and top is the canvas height, so y grows upwards from the lower left corner, in
    // canvas units and not pixels.
    shader.Set("uProjection", glm::ortho(0.0f, canvas.x, 0.0f, canvas.y, -1.0f, 1.0f));
    shader.Set("uTexture", 0);
    // Without a depth test the order of the batches alone decides what lies on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(gl->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl->uiVbo);
    const auto& vertices = uiList.vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiDrawList::Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->uiEbo);
    const auto& indices = uiList.indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    const float toPixels = uiList.scaleFactor();
    const std::shared_ptr<Texture> white = ProceduralTextures::White();
    for (const UiDrawList::Batch& b : uiList.batches()) {
        if (b.indexCount == 0) continue;
        if (b.clipped) {
            // Scissor boxes are whole pixels, so the clip is rounded outwards to keep partly
            // covered ones: 10.2 to 20.5 at a scale of 1.5 is 15.3 to 30.75, hence 15 to 31.
            const glm::ivec2 lo = glm::ivec2(glm::floor(b.clipMin * toPixels));
            const glm::ivec2 hi = glm::ivec2(glm::ceil(b.clipMax * toPixels));
            glEnable(GL_SCISSOR_TEST);
            // glScissor rejects a negative size and would keep the previous box; an inverted clip
            // becomes 0 instead, which hides the batch.
            glScissor(lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, gl->cache.TextureFor(b.texture ? b.texture : white));
        // With an element buffer bound, the last argument is a byte offset: firstIndex 6 becomes
        // 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(b.indexCount / 3);
    }
    // The scissor box also limits glClear, so left on it would confine the next frame's clear to
    // the last clip.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// ---- stats overlay ------------------------------------------------------------------------------

void Renderer::AddStatsOverlay() {
    char text[160];
    // snprintf cuts the text to the buffer and always terminates it. The times are kept in
    // seconds, hence the factor of 1000.
    std::snprintf(text, sizeof text, "draw calls %d\ntriangles %d\nframe %.1f ms (render %.1f ms)", lastStats.drawCalls,
                  lastStats.triangles, lastStats.frameTime * 1000.0f, lastStats.renderTime * 1000.0f);
    UiTextStyle style;
    style.fontSize = 34.0f;
    style.alignment = TextAnchor::UpperLeft;
    // The panel fits the text, whose numbers change width from frame to frame.
    const std::shared_ptr<Font> font = Font::Default();
    // Without a font there is nothing to measure, so the panel falls back to a fixed size.
    const glm::vec2 textSize = font ? TextLayout::Measure(*font, text, style.fontSize) : glm::vec2(520.0f, 126.0f);
    const glm::vec2 padding(20.0f, 12.0f);
    const glm::vec2 canvas = uiList.canvasSize();
    UiQuad panel;
    // With y upwards, pivot (0, 1) is the upper left corner, so the panel hangs 16 units in from
    // the canvas's upper left and grows right and down.
    panel.pivot = {0.0f, 1.0f};
    panel.position = {16.0f, canvas.y - 16.0f};
    panel.size = textSize + padding * 2.0f;
    panel.color = {0.0f, 0.0f, 0.0f, 0.6f};
    uiList.AddRoundedRect(panel, 16.0f);
    UiQuad label = panel;
    // The label keeps the panel's pivot and moves inwards by the padding: on a canvas 1080 high
    // the panel's top is at 1064 and the text's at 1052.
    label.position += glm::vec2(padding.x, -padding.y);
    label.size = textSize;
    label.color = {0.6f, 1.0f, 0.6f, 1.0f};
    uiList.AddText(text, label, style);
}

}  // namespace engine
