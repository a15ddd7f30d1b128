// The demo court. Sizes are a FIBA court's in metres (28 x 15, rim at 3.05), with the rim and the
// lines drawn a little thicker than real so that they still read at phone resolution.
//
// Sections: pictures; meshes; building helpers; the court; the hoop; stands and spectators;
// characters; camera, light and fog; the interface.
#include "app/DemoCourt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Texture;
using engine::Transform;
using engine::World;

// Parts of the same shape and size are one mesh, shared through the world's renderer.
engine::MeshCache& Meshes(World& world) { return engine::MeshCache::Of(world); }

namespace Math = engine::Math;

// Court layout, world units (metres), +z from the player's end towards the hoop.
constexpr float kHalfLength = 14.0f;
constexpr float kHalfWidth = 7.5f;
constexpr float kFloorHalfWidth = 9.0f;  // the wooden apron runs to the boards
constexpr float kFloorHalfLength = 17.0f;
constexpr float kLine = 0.09f;
constexpr float kRimHeight = 3.05f;
constexpr float kBasketFromBaseline = 1.575f;
constexpr float kBackboardFromBaseline = 1.2f;
constexpr float kPlayerZ = -1.5f;

constexpr const char* kInterfaceTemplate = "ui/DemoInterface.json";

// Small deterministic hash so the planks, spectators and shirts look the same on every run and
// never draw from the world's gameplay generator.
float Hash(std::uint32_t n) {
    n = (n << 13U) ^ n;
    n = n * (n * n * 15731U + 789221U) + 1376312589U;
    return static_cast<float>(n & 0x7fffffffU) / static_cast<float>(0x7fffffff);
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// ---- pictures -------------------------------------------------------------------------------

// Maple planks running along the court, each with its own shade, grain and staggered board ends.
std::shared_ptr<Texture> WoodTexture() {
    constexpr int n = 256, planks = 8;
    const glm::vec3 base(0.78f, 0.56f, 0.34f);
    return engine::ProceduralTextures::Paint("DemoCourt wood", n, n, [&](int x, int y) {
        const int plank = x * planks / n;
        const float inPlank = static_cast<float>(x * planks % n) / n;  // 0..1 across the plank
        const float v = static_cast<float>(y) / n;
        const float endAt = Hash(plank * 7 + 1);
        const int board = v < endAt ? 0 : 1;
        const float shade = 0.9f + 0.16f * Hash(plank * 31 + board * 5 + 3);
        const float grain = 0.045f * std::sin(v * 90.0f + 6.0f * std::sin(inPlank * 5.0f + plank) + plank * 1.7f) +
                            0.025f * std::sin(v * 23.0f + plank * 4.1f);
        glm::vec3 c = base * (shade + grain);
        const bool seam = inPlank < 0.04f || std::abs(v - endAt) < 0.006f;
        if (seam) c *= 0.78f;
        return glm::vec4(c, 1.0f);
    });
}

// Orange leather with black seams: four meridians and the equator of the sphere's uv.
std::shared_ptr<Texture> BallTexture() {
    constexpr int w = 128, h = 64;
    return engine::ProceduralTextures::Paint("DemoCourt ball", w, h, [](int x, int y) {
        const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        const float meridian = std::abs(std::fmod(u * 4.0f + 0.5f, 1.0f) - 0.5f) / 4.0f;
        const bool seam = meridian < 0.006f || std::abs(v - 0.5f) < 0.012f;
        const float pebble = 0.94f + 0.06f * Hash(static_cast<std::uint32_t>(y * w + x));
        return glm::vec4(seam ? glm::vec3(0.08f) : glm::vec3(0.90f, 0.42f, 0.12f) * pebble, 1.0f);
    });
}

// White diamond mesh on transparent: the net.
std::shared_ptr<Texture> NetTexture() {
    constexpr int n = 64;
    return engine::ProceduralTextures::Paint("DemoCourt net", n, n, [](int x, int y) {
        const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
        const auto line = [](float t) { return std::abs(t - std::floor(t) - 0.5f) > 0.40f; };
        const bool cord = line((u + v) * 4.0f) || line((u - v) * 4.0f);
        return glm::vec4(glm::vec3(250.0f / 255.0f), cord ? 240.0f / 255.0f : 0.0f);
    });
}

// The jersey number, copied out of the font atlas: white glyphs on transparent.
std::shared_ptr<Texture> NumberTexture(const std::u32string& digits) {
    const std::shared_ptr<engine::Font> font = engine::Font::Default();
    constexpr int w = 96, h = 96;
    std::vector<std::uint8_t> px(w * h * 4, 0);
    if (font && font->atlas()) {
        const Texture& atlas = *font->atlas();
        float width = 0.0f;
        for (char32_t c : digits) width += font->Find(c).advance;
        const float scale = std::min(0.9f * w / std::max(width, 1.0f), 0.9f * h / font->emSize() * 1.25f);
        float pen = (w - width * scale) * 0.5f;
        const float baseline = h * 0.5f + 0.36f * font->emSize() * scale;  // from the top, caps centred
        for (char32_t c : digits) {
            const engine::Font::Glyph& g = font->Find(c);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Picture point -> glyph point (y up from the baseline) -> atlas texel.
                    const float gx = (x + 0.5f - pen) / scale, gy = (baseline - y - 0.5f) / scale;
                    if (gx < g.x0 || gx >= g.x1 || gy < g.y0 || gy >= g.y1) continue;
                    const float u = g.u0 + (gx - g.x0) / (g.x1 - g.x0) * (g.u1 - g.u0);
                    const float v = g.v0 + (gy - g.y0) / (g.y1 - g.y0) * (g.v1 - g.v0);
                    const glm::vec4 texel = atlas.GetPixel(static_cast<int>(u * atlas.width),
                                                           static_cast<int>((1.0f - v) * atlas.height));
                    std::uint8_t* p = &px[(y * w + x) * 4];
                    p[0] = p[1] = p[2] = 255;
                    p[3] = std::max(p[3], Byte(texel.a));
                }
            }
            pen += g.advance * scale;
        }
    }
    auto t = Texture::FromPixels(w, h, std::move(px));
    t->name = "DemoCourt number";
    t->repeat = false;
    return t;
}

// ---- meshes ---------------------------------------------------------------------------------

// Winds each triangle so that it faces the way its vertex normals point.
void Orient(Mesh& m) {
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), n) < 0.0f) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    m.RecalculateBounds();
}

// A flat strip along part of a circle in the XZ plane, facing +y; angles in degrees from +x
// towards +z. The three-point line.
std::shared_ptr<Mesh> ArcMesh(float inner, float outer, float fromDeg, float toDeg) {
    auto m = std::make_shared<Mesh>();
    m->name = "Arc";
    constexpr int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const float a = Math::Lerp(fromDeg, toDeg, static_cast<float>(i) / steps) * Math::Deg2Rad;
        for (const float r : {inner, outer}) {
            m->positions.push_back({std::cos(a) * r, 0.0f, std::sin(a) * r});
            m->normals.push_back({0, 1, 0});
            m->uvs.push_back({static_cast<float>(i) / steps, r == inner ? 0.0f : 1.0f});
        }
        if (i > 0) {
            const auto k = static_cast<std::uint32_t>(i * 2);
            m->indices.insert(m->indices.end(), {k - 2, k - 1, k + 1, k - 2, k + 1, k});
        }
    }
    Orient(*m);
    return m;
}

// An open tube narrowing from `top` to `bottom` radius over `height`, top at y = 0: the net.
std::shared_ptr<Mesh> NetMesh(float top, float bottom, float height) {
    auto m = std::make_shared<Mesh>();
    m->name = "Net";
    constexpr int steps = 24;
    const float slope = (top - bottom) / height;
    for (int i = 0; i <= steps; ++i) {
        const float a = 2.0f * Math::PI * i / steps;
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        const glm::vec3 normal = glm::normalize(dir + glm::vec3(0, slope, 0));
        m->positions.push_back(dir * top);
        m->positions.push_back(dir * bottom + glm::vec3(0, -height, 0));
        m->normals.insert(m->normals.end(), {normal, normal});
        m->uvs.push_back({static_cast<float>(i) / steps * 3.0f, 1.0f});
        m->uvs.push_back({static_cast<float>(i) / steps * 3.0f, 0.0f});
        if (i > 0) {
            const auto k = static_cast<std::uint32_t>(i * 2);
            m->indices.insert(m->indices.end(), {k - 2, k - 1, k + 1, k - 2, k + 1, k});
        }
    }
    Orient(*m);
    return m;
}

// ---- building helpers -----------------------------------------------------------------------

std::shared_ptr<Material> Paint(glm::vec4 color, bool transparent = false) {
    auto m = std::make_shared<Material>(color);
    m->transparent = transparent;
    return m;
}

GameObject& Part(World& world, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f),
                 glm::vec3 scale = glm::vec3(1.0f)) {
    GameObject& o = world.CreateGameObject(name, &parent);
    o.transform().localPosition = position;
    o.transform().localRotation = Math::Euler(euler);
    o.transform().localScale = scale;
    o.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

GameObject& Group(World& world, Transform& parent, const char* name, glm::vec3 position, float yaw = 0.0f) {
    GameObject& o = world.CreateGameObject(name, &parent);
    o.transform().localPosition = position;
    o.transform().localRotation = Math::Euler(0.0f, yaw, 0.0f);
    return o;
}

// A capsule from a to b (local points), the limbs of the stand-in characters.
void Limb(World& world, Transform& parent, const char* name, glm::vec3 a, glm::vec3 b, float radius,
          const std::shared_ptr<Material>& material, int segments = 16) {
    const float length = glm::length(b - a) + 2.0f * radius;
    GameObject& o = world.CreateGameObject(name, &parent);
    o.transform().localPosition = (a + b) * 0.5f;
    o.transform().localRotation = Math::FromToRotation(Math::Up, b - a);
    o.AddComponent<engine::MeshRenderer>(Meshes(world).Capsule(radius, length, 1, segments), material);
}

// A line of the court: a thin strip lying on the floor, from its centre, `along` z or x.
void CourtLine(World& world, Transform& court, const std::shared_ptr<Material>& white, glm::vec2 centre, float length,
               bool alongZ) {
    const glm::vec2 size = alongZ ? glm::vec2(kLine, length) : glm::vec2(length, kLine);
    Part(world, court, "Line", Meshes(world).Plane(size), white, {centre.x, 0.006f, centre.y});
}

// ---- the court ------------------------------------------------------------------------------

void BuildFloor(World& world, Transform& root) {
    GameObject& court = Group(world, root, "Court", glm::vec3(0.0f));
    Transform& t = court.transform();

    auto wood = std::make_shared<Material>(glm::vec4(1.0f), WoodTexture());
    wood->name = "Wood";
    wood->textureScale = {kFloorHalfWidth, kFloorHalfLength};  // a 2 m tile of planks
    Part(world, t, "Floor", Meshes(world).Plane({kFloorHalfWidth * 2, kFloorHalfLength * 2}), wood, glm::vec3(0.0f));

    // Stained keys and centre circle: tinted over the wood so its grain still shows.
    const auto stain = Paint({0.80f, 0.30f, 0.10f, 0.45f}, true);
    const auto logo = Paint({0.10f, 0.25f, 0.65f, 0.55f}, true);
    Part(world, t, "CentreCircle", Meshes(world).Ring(0.0f, 1.8f), logo, {0, 0.003f, 0});

    const auto white = Paint({0.96f, 0.96f, 0.94f, 1.0f});
    white->name = "Lines";
    CourtLine(world, t, white, {-kHalfWidth, 0}, kHalfLength * 2 + kLine, true);
    CourtLine(world, t, white, {kHalfWidth, 0}, kHalfLength * 2 + kLine, true);
    CourtLine(world, t, white, {0, -kHalfLength}, kHalfWidth * 2, false);
    CourtLine(world, t, white, {0, kHalfLength}, kHalfWidth * 2, false);
    CourtLine(world, t, white, {0, 0}, kHalfWidth * 2, false);
    Part(world, t, "CentreRing", Meshes(world).Ring(1.8f - kLine, 1.8f), white, {0, 0.006f, 0});

    // The three-point arc meets its straight corner lines where it is 6.6 m off the centre line.
    const float arcR = 6.75f;
    const float meet = std::sqrt(arcR * arcR - 6.6f * 6.6f);
    const float meetDeg = std::asin(meet / arcR) * Math::Rad2Deg;
    const auto arc = ArcMesh(arcR - kLine, arcR, meetDeg, 180.0f - meetDeg);
    for (const float s : {-1.0f, 1.0f}) {
        const float baseline = s * kHalfLength;
        const float basket = s * (kHalfLength - kBasketFromBaseline);
        const float freeThrow = s * (kHalfLength - 5.8f);
        // The lane: painted, two long sides and the free-throw line.
        Part(world, t, "Key", Meshes(world).Plane({4.9f, 5.8f}), stain, {0, 0.003f, (baseline + freeThrow) * 0.5f});
        CourtLine(world, t, white, {-2.45f, (baseline + freeThrow) * 0.5f}, 5.8f, true);
        CourtLine(world, t, white, {2.45f, (baseline + freeThrow) * 0.5f}, 5.8f, true);
        CourtLine(world, t, white, {0, freeThrow}, 4.9f, false);
        Part(world, t, "FreeThrowCircle", Meshes(world).Ring(1.8f - kLine, 1.8f), white, {0, 0.006f, freeThrow});
        // Corner threes, then the arc bulging towards the centre of the court.
        const float cornerEnd = basket - s * meet;
        const float cornerLength = std::abs(baseline - cornerEnd);
        CourtLine(world, t, white, {-6.6f + kLine * 0.5f, (baseline + cornerEnd) * 0.5f}, cornerLength, true);
        CourtLine(world, t, white, {6.6f - kLine * 0.5f, (baseline + cornerEnd) * 0.5f}, cornerLength, true);
        Part(world, t, "ThreePointArc", arc, white, {0, 0.006f, basket}, {0, s > 0 ? 180.0f : 0.0f, 0});
    }
}

void BuildWalls(World& world, Transform& root) {
    GameObject& walls = Group(world, root, "Walls", glm::vec3(0.0f));
    Transform& t = walls.transform();
    // Advertising boards round the floor, in alternating colours with a lit strip, then the
    // arena's high walls behind the stands.
    const glm::vec4 colors[] = {
        {0.10f, 0.22f, 0.60f, 1}, {0.85f, 0.20f, 0.15f, 1}, {0.95f, 0.70f, 0.10f, 1}, {0.10f, 0.55f, 0.35f, 1}};
    std::vector<std::shared_ptr<Material>> boards;
    for (const glm::vec4& c : colors) {
        auto m = Paint(c);
        m->emission = c * 0.25f;
        boards.push_back(m);
    }
    const auto strip = Paint({1, 1, 1, 1});
    strip->emission = {0.35f, 0.35f, 0.35f, 1};
    constexpr float boardH = 1.0f, segment = 3.0f;
    int k = 0;
    for (float x = -kFloorHalfWidth + segment * 0.5f; x < kFloorHalfWidth; x += segment, ++k) {
        Part(world, t, "Board", Meshes(world).Box({segment - 0.04f, boardH, 0.2f}), boards[k % 4],
             {x, boardH * 0.5f, kFloorHalfLength + 0.1f});
        Part(world, t, "BoardStrip", Meshes(world).Box({segment - 0.3f, 0.12f, 0.02f}), strip,
             {x, boardH * 0.62f, kFloorHalfLength - 0.01f});
    }
    for (const float s : {-1.0f, 1.0f}) {
        for (float z = -kFloorHalfLength + segment * 0.5f; z < kFloorHalfLength; z += segment, ++k) {
            Part(world, t, "Board", Meshes(world).Box({0.2f, boardH, segment - 0.04f}), boards[k % 4],
                 {s * (kFloorHalfWidth + 0.1f), boardH * 0.5f, z});
            Part(world, t, "BoardStrip", Meshes(world).Box({0.02f, 0.12f, segment - 0.3f}), strip,
                 {s * (kFloorHalfWidth - 0.01f), boardH * 0.62f, z});
        }
    }
    const auto arenaWall = Paint({0.16f, 0.18f, 0.26f, 1});
    Part(world, t, "FarWall", Meshes(world).Box({40.0f, 14.0f, 0.5f}), arenaWall, {0, 7.0f, kFloorHalfLength + 6.5f});
    for (const float s : {-1.0f, 1.0f}) {
        Part(world, t, "SideWall", Meshes(world).Box({0.5f, 14.0f, 50.0f}), arenaWall,
             {s * (kFloorHalfWidth + 7.0f), 7.0f, 0});
    }
    // A scoreboard over the far stand, lit.
    auto screen = Paint({0.05f, 0.05f, 0.08f, 1});
    Part(world, t, "Scoreboard", Meshes(world).Box({6.0f, 2.2f, 0.3f}), screen, {0, 9.5f, kFloorHalfLength + 6.0f});
    auto lit = Paint({1.0f, 0.55f, 0.1f, 1});
    lit->emission = {0.9f, 0.45f, 0.05f, 1};
    Part(world, t, "ScoreboardLight", Meshes(world).Box({5.4f, 0.25f, 0.05f}), lit,
         {0, 8.7f, kFloorHalfLength + 5.83f});
    Part(world, t, "ScoreboardLight", Meshes(world).Box({5.4f, 0.25f, 0.05f}), lit,
         {0, 10.3f, kFloorHalfLength + 5.83f});
}

// ---- the hoop -------------------------------------------------------------------------------

void BuildHoop(World& world, Transform& root) {
    const float baseline = kHalfLength;
    const float boardZ = baseline - kBackboardFromBaseline;
    const float basketZ = baseline - kBasketFromBaseline;
    GameObject& hoop = Group(world, root, "Hoop", {0, 0, 0});
    Transform& t = hoop.transform();

    const auto padding = Paint({0.12f, 0.22f, 0.55f, 1});
    const auto steel = Paint({0.75f, 0.77f, 0.80f, 1});
    Part(world, t, "Base", Meshes(world).Box({1.4f, 1.1f, 1.6f}), padding, {0, 0.55f, baseline + 2.1f});
    Part(world, t, "Pole", Meshes(world).Box({0.3f, 3.3f, 0.3f}), padding, {0, 2.5f, baseline + 2.1f});
    Part(world, t, "Arm", Meshes(world).Box({0.18f, 0.25f, baseline + 2.1f - boardZ}), steel,
         {0, 3.6f, (baseline + 2.1f + boardZ) * 0.5f});

    // Tempered glass: mostly clear, a little blue, blended after the opaque court.
    auto glass = Paint({0.70f, 0.85f, 1.0f, 0.28f}, true);
    glass->name = "Glass";
    const float boardY = 2.9f + 0.525f;
    Part(world, t, "Backboard", Meshes(world).Box({1.8f, 1.05f, 0.03f}), glass, {0, boardY, boardZ});
    const auto white = Paint({0.97f, 0.97f, 0.97f, 1});
    const auto frame = [&](glm::vec3 size, glm::vec3 at) {
        Part(world, t, "Frame", Meshes(world).Box(size), white, at);
    };
    constexpr float bar = 0.07f;  // thicker than real, so the board reads from the far end
    frame({1.8f, bar, 0.05f}, {0, boardY + 0.5f, boardZ - 0.02f});
    frame({1.8f, bar, 0.05f}, {0, boardY - 0.5f, boardZ - 0.02f});
    frame({bar, 1.05f, 0.05f}, {-0.875f, boardY, boardZ - 0.02f});
    frame({bar, 1.05f, 0.05f}, {0.875f, boardY, boardZ - 0.02f});
    // The shooter's square above the rim.
    const float squareBottom = kRimHeight + 0.05f;
    frame({0.59f, 0.05f, 0.02f}, {0, squareBottom, boardZ - 0.025f});
    frame({0.59f, 0.05f, 0.02f}, {0, squareBottom + 0.45f, boardZ - 0.025f});
    frame({0.05f, 0.45f, 0.02f}, {-0.27f, squareBottom + 0.225f, boardZ - 0.025f});
    frame({0.05f, 0.45f, 0.02f}, {0.27f, squareBottom + 0.225f, boardZ - 0.025f});

    auto rimPaint = Paint({0.95f, 0.32f, 0.05f, 1});
    rimPaint->emission = {0.25f, 0.07f, 0.0f, 1};
    Part(world, t, "Rim", Meshes(world).Torus(0.25f, 0.035f), rimPaint, {0, kRimHeight, basketZ});
    Part(world, t, "RimBracket", Meshes(world).Box({0.14f, 0.05f, boardZ - basketZ - 0.25f}), rimPaint,
         {0, kRimHeight, (boardZ + basketZ + 0.25f) * 0.5f});
    auto net = std::make_shared<Material>(glm::vec4(1.0f), NetTexture());
    net->name = "Net";
    net->transparent = true;
    net->doubleSided = true;
    Part(world, t, "Net", NetMesh(0.24f, 0.15f, 0.45f), net, {0, kRimHeight - 0.02f, basketZ});
}

// ---- stands and spectators ------------------------------------------------------------------

// One person seated on a step: a torso capsule and a head.
void Spectator(World& world, Transform& parent, glm::vec3 at, std::uint32_t seed,
               const std::vector<std::shared_ptr<Material>>& shirts,
               const std::vector<std::shared_ptr<Material>>& skins) {
    GameObject& who = world.CreateGameObject("Spectator", &parent);
    who.transform().localPosition = at;
    Transform& t = who.transform();
    const auto& shirt = shirts[static_cast<std::size_t>(Hash(seed) * shirts.size()) % shirts.size()];
    const auto& skin = skins[static_cast<std::size_t>(Hash(seed + 11) * skins.size()) % skins.size()];
    // Coarse shapes: a crowd is hundreds of them, each a few pixels tall.
    Part(world, t, "Body", Meshes(world).Capsule(0.23f, 0.8f, 1, 10), shirt, {0, 0.4f, 0}, {0, 0, 0}, {1.1f, 1, 0.8f});
    Part(world, t, "Head", Meshes(world).Sphere(0.14f, 6), skin, {0, 0.93f, 0});
    // Some wave their arms: it is a match.
    if (Hash(seed + 23) > 0.6f) {
        Limb(world, t, "Arm", {0.25f, 0.65f, 0}, {0.38f, 1.15f, 0}, 0.06f, shirt, 6);
        Limb(world, t, "Arm", {-0.25f, 0.65f, 0}, {-0.38f, 1.15f, 0}, 0.06f, shirt, 6);
    }
}

void BuildStands(World& world, Transform& root) {
    GameObject& stands = Group(world, root, "Stands", glm::vec3(0.0f));
    Transform& t = stands.transform();
    const auto stepA = Paint({0.30f, 0.32f, 0.38f, 1});
    const auto stepB = Paint({0.22f, 0.24f, 0.30f, 1});
    std::vector<std::shared_ptr<Material>> shirts;
    for (const glm::vec4 c :
         {glm::vec4(0.85f, 0.15f, 0.15f, 1), glm::vec4(0.15f, 0.35f, 0.85f, 1), glm::vec4(0.95f, 0.80f, 0.15f, 1),
          glm::vec4(0.92f, 0.92f, 0.92f, 1), glm::vec4(0.20f, 0.65f, 0.30f, 1), glm::vec4(0.55f, 0.25f, 0.70f, 1)}) {
        shirts.push_back(Paint(c));
    }
    std::vector<std::shared_ptr<Material>> skins;
    for (const glm::vec4 c :
         {glm::vec4(0.96f, 0.80f, 0.66f, 1), glm::vec4(0.78f, 0.57f, 0.42f, 1), glm::vec4(0.48f, 0.32f, 0.22f, 1)}) {
        skins.push_back(Paint(c));
    }
    constexpr int rows = 6;
    constexpr float rise = 0.55f, depth = 0.85f, first = 1.2f;
    std::uint32_t seed = 1;
    // Behind the far boards...
    for (int r = 0; r < rows; ++r) {
        const float top = first + rise * r;
        const float z = kFloorHalfLength + 0.5f + depth * (r + 0.5f);
        Part(world, t, "Step", Meshes(world).Box({kFloorHalfWidth * 2 + 6.0f, top, depth}), r % 2 ? stepA : stepB,
             {0, top * 0.5f, z});
        for (float x = -kFloorHalfWidth - 2.0f; x <= kFloorHalfWidth + 2.0f; x += 0.75f, ++seed) {
            if (Hash(seed * 3 + 7) < 0.35f) continue;  // empty seats
            Spectator(world, t, {x + 0.15f * (Hash(seed) - 0.5f), top, z}, seed, shirts, skins);
        }
    }
    // ... and along both sides.
    for (const float s : {-1.0f, 1.0f}) {
        for (int r = 0; r < rows; ++r) {
            const float top = first + rise * r;
            const float x = s * (kFloorHalfWidth + 0.5f + depth * (r + 0.5f));
            Part(world, t, "Step", Meshes(world).Box({depth, top, kFloorHalfLength * 2}), r % 2 ? stepA : stepB,
                 {x, top * 0.5f, 0});
            for (float z = -2.0f; z <= kFloorHalfLength - 0.5f; z += 0.8f, ++seed) {
                if (Hash(seed * 3 + 7) < 0.45f) continue;
                Spectator(world, t, {x, top, z + 0.15f * (Hash(seed) - 0.5f)}, seed, shirts, skins);
            }
        }
    }
}

// ---- characters -----------------------------------------------------------------------------

struct Kit {
    glm::vec4 jersey, shorts, skin, hair, shoes;
};

// A stand-in basketball player in a running pose, facing its local +z, feet at y = 0. The right
// hand is low and forward, where the ball bounces.
GameObject& StandInCharacter(World& world, Transform& parent, const char* name, glm::vec3 at, float yaw, const Kit& kit,
                             const std::shared_ptr<Texture>& number) {
    GameObject& body = Group(world, parent, name, at, yaw);
    Transform& t = body.transform();
    const auto jersey = Paint(kit.jersey), shorts = Paint(kit.shorts), skin = Paint(kit.skin), hair = Paint(kit.hair),
               shoes = Paint(kit.shoes);
    // Legs mid-stride: left forward, right pushing off behind.
    Limb(world, t, "ThighL", {-0.11f, 0.92f, 0}, {-0.12f, 0.52f, 0.12f}, 0.085f, skin);
    Limb(world, t, "ShinL", {-0.12f, 0.52f, 0.12f}, {-0.12f, 0.12f, 0.05f}, 0.075f, skin);
    Limb(world, t, "ThighR", {0.11f, 0.92f, 0}, {0.12f, 0.52f, -0.08f}, 0.085f, skin);
    Limb(world, t, "ShinR", {0.12f, 0.52f, -0.08f}, {0.12f, 0.16f, -0.28f}, 0.075f, skin);
    Part(world, t, "ShoeL", Meshes(world).Box({0.13f, 0.1f, 0.28f}), shoes, {-0.12f, 0.05f, 0.1f});
    Part(world, t, "ShoeR", Meshes(world).Box({0.13f, 0.1f, 0.28f}), shoes, {0.12f, 0.1f, -0.3f}, {-30, 0, 0});
    Part(world, t, "Shorts", Meshes(world).Capsule(0.2f, 0.5f), shorts, {0, 0.86f, 0}, {0, 0, 0}, {1.2f, 1, 0.85f});
    Part(world, t, "Torso", Meshes(world).Capsule(0.2f, 0.74f), jersey, {0, 1.27f, 0}, {6, 0, 0}, {1.3f, 1, 0.78f});
    Part(world, t, "Neck", Meshes(world).Cylinder(0.055f, 0.14f), skin, {0, 1.63f, 0.02f});
    Part(world, t, "Head", Meshes(world).Sphere(0.115f, 16), skin, {0, 1.76f, 0.03f});
    Part(world, t, "Hair", Meshes(world).Sphere(0.12f, 16), hair, {0, 1.785f, 0.015f}, {0, 0, 0}, {1, 0.85f, 1});
    // Arms: the left swings back, the right reaches down to the ball.
    Part(world, t, "ShoulderL", Meshes(world).Sphere(0.075f, 10), jersey, {-0.27f, 1.5f, 0});
    Part(world, t, "ShoulderR", Meshes(world).Sphere(0.075f, 10), jersey, {0.27f, 1.5f, 0});
    Limb(world, t, "UpperArmL", {-0.3f, 1.48f, 0}, {-0.36f, 1.2f, -0.1f}, 0.055f, skin);
    Limb(world, t, "ForearmL", {-0.36f, 1.2f, -0.1f}, {-0.34f, 0.98f, 0.05f}, 0.05f, skin);
    Limb(world, t, "UpperArmR", {0.3f, 1.48f, 0}, {0.38f, 1.18f, 0.08f}, 0.055f, skin);
    Limb(world, t, "ForearmR", {0.38f, 1.18f, 0.08f}, {0.42f, 0.95f, 0.25f}, 0.05f, skin);
    if (number) {
        auto decal = std::make_shared<Material>(glm::vec4(1.0f), number);
        decal->transparent = true;
        // On the back of the jersey, facing -z: the side a follow camera sees.
        Part(world, t, "Number", Meshes(world).Plane({0.24f, 0.24f}), decal, {0, 1.32f, -0.175f}, {-90, 0, 0});
    }
    return body;
}

// A dark soft disc under a character: there are no shadows, and without one it floats.
void BlobShadow(World& world, Transform& parent, glm::vec3 at, float size) {
    auto shade = std::make_shared<Material>(glm::vec4(0, 0, 0, 0.5f), engine::ProceduralTextures::SoftDot());
    shade->transparent = true;
    Part(world, parent, "Shadow", Meshes(world).Plane({size, size}), shade, at + glm::vec3(0, 0.01f, 0));
}

void BuildPlayers(World& world, Transform& root) {
    GameObject& cast = Group(world, root, "Characters", glm::vec3(0.0f));
    Transform& t = cast.transform();
    const Kit home{{0.12f, 0.38f, 0.90f, 1},
                   {0.10f, 0.25f, 0.70f, 1},
                   {0.80f, 0.58f, 0.42f, 1},
                   {0.08f, 0.06f, 0.05f, 1},
                   {0.95f, 0.95f, 0.95f, 1}};
    const Kit away{{0.88f, 0.18f, 0.15f, 1},
                   {0.70f, 0.12f, 0.10f, 1},
                   {0.55f, 0.37f, 0.26f, 1},
                   {0.05f, 0.04f, 0.03f, 1},
                   {0.1f, 0.1f, 0.1f, 1}};
    const glm::vec3 playerAt(0.0f, 0.0f, kPlayerZ);
    GameObject* player = nullptr;
    // The rigged character, when the game has registered it; else the capsule stand-in.
    if (world.HasTemplate("CharacterRig")) {
        player = &world.Instantiate("CharacterRig", &t);
        player->transform().localPosition = playerAt;
        player->transform().localRotation = Math::Identity;
    } else {
        player = &StandInCharacter(world, t, "Player", playerAt, 0.0f, home, NumberTexture(U"7"));
    }
    BlobShadow(world, t, playerAt, 1.1f);

    // The ball under the right hand, mid-bounce. Its material is shared by every ball drawn.
    auto leather = std::make_shared<Material>(glm::vec4(1.0f), BallTexture());
    leather->name = "Ball";
    Part(world, player->transform(), "Ball", Meshes(world).Sphere(0.12f, 16), leather, {0.44f, 0.74f, 0.3f},
         {20, 40, 0});
    BlobShadow(world, t, playerAt + glm::vec3(0.44f, 0, 0.3f), 0.35f);

    // Two defenders waiting on the way to the hoop.
    for (const glm::vec3 at : {glm::vec3(-1.9f, 0, 5.0f), glm::vec3(2.1f, 0, 8.6f)}) {
        StandInCharacter(world, t, "Opponent", at, 180.0f, away, nullptr);
        BlobShadow(world, t, at, 1.1f);
    }

    // Coins along the run, turned to face the player, each slowly sparkling.
    auto gold = Paint({1.0f, 0.78f, 0.15f, 1});
    gold->name = "Coin";
    gold->emission = {0.35f, 0.24f, 0.02f, 1};
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 at(0.6f * std::sin(i * 0.9f), 0.7f, kPlayerZ + 2.2f + i * 1.5f);
        GameObject& coin = Part(world, t, "Coin", Meshes(world).Cylinder(0.22f, 0.05f), gold, at, {90, 0, 0});
        if (i == 0) {
            GameObject& fx = world.CreateGameObject("CoinSparkle", &coin.transform());
            auto& sparkle = fx.AddComponent<engine::ParticleSystem>();
            sparkle.main.startLifetime = 0.8f;
            sparkle.main.startSpeed = 0.35f;
            sparkle.main.startSize = 0.12f;
            sparkle.main.startColor = {1.0f, 0.9f, 0.4f, 1.0f};
            sparkle.shape.shape = engine::ParticleSystem::Shape::Sphere;
            sparkle.shape.radius = 0.3f;
            sparkle.emission.rateOverTime = 14.0f;
            sparkle.colorOverLifetime.enabled = true;
            sparkle.additive = true;
        }
    }
}

// ---- camera, light and fog ------------------------------------------------------------------

void BuildCameraAndLight(World& world, Transform& root) {
    GameObject& cam = world.CreateGameObject("DemoCamera", &root);
    cam.tag = "MainCamera";
    // Behind and above the player, looking down the court as the run camera does.
    cam.transform().localPosition = {0.0f, 4.3f, kPlayerZ - 6.2f};
    cam.transform().localRotation = Math::Euler(14.0f, 0.0f, 0.0f);
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 60.0f;
    camera.nearClipPlane = 0.3f;
    camera.farClipPlane = 300.0f;
    camera.depth = -1.0f;
    camera.backgroundColor = {0.07f, 0.08f, 0.13f, 1.0f};

    GameObject& sun = world.CreateGameObject("DemoLight", &root);
    sun.transform().localRotation = Math::Euler(55.0f, -30.0f, 0.0f);
    auto& light = sun.AddComponent<engine::Light>();
    light.color = {1.0f, 0.97f, 0.9f, 1.0f};
    light.intensity = 0.8f;

    engine::RenderSettings& settings = engine::Renderer::Of(world).renderSettings;
    settings.ambientLight = {0.47f, 0.48f, 0.53f, 1.0f};
    settings.fog = true;
    settings.fogColor = camera.backgroundColor;
    settings.fogStartDistance = 80.0f;
    settings.fogEndDistance = 130.0f;
}

// ---- the interface --------------------------------------------------------------------------

// The coin counter with its inline coin, the keys, the gift ring, the title, the level bar and the
// hint: widgets on one canvas, described by the shipped template. Without it the court stands
// without an interface, after one line naming the file and the fault.
void BuildInterface(engine::ObjectBuilder& objects, Transform& root) {
    try {
        objects.Instantiate(kInterfaceTemplate, &root);
    } catch (const engine::AssetError& e) {
        engine::Log::Error(e.what(), "; the demo court shows no interface");
    }
}

}  // namespace

void BuildDemoCourt(World& world, engine::ObjectBuilder& objects) {
    GameObject& root = world.CreateGameObject("DemoCourt");
    world.DontDestroyOnLoad(root);
    Transform& t = root.transform();
    BuildFloor(world, t);
    BuildWalls(world, t);
    BuildHoop(world, t);
    BuildStands(world, t);
    BuildPlayers(world, t);
    BuildCameraAndLight(world, t);
    BuildInterface(objects, t);
}

}  // namespace app
