// Draws the courts' and characters' generated pictures as PNGs:
//   GenerateCourtArt [data folder]     (default: data)
// writes into <data folder>/textures/:
//   wood.png        maple planks running along the court, a 2 m tile (the floor material repeats it)
//   end_lines.png   the markings of one end of the court, 15.2 x 9 m, white on transparent
//   centre_lines.png  the halfway line and centre circle, 15.2 x 4 m
//   crowd.png       four rows of eight seated spectators, a 4 x 2.33 m tile of the stands
//   ball.png        pebbled leather with darker seams, on the sphere's uv, white: its material colours it
//   ball_lines.png  the seams alone on transparent, for the ball's second sphere
//   jersey1..12.png the jerseys of skins 1 to 12
//   net.png         white diamond mesh on transparent
//   arrow.png       the steering arrow under the player, tip at the top
//   shadow.png      a black disc fading out, laid under the characters
// The output is deterministic: the planks and the crowd come from a fixed hash, never from a
// random generator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ProceduralTextures.h"
#include "tools/common/ToolOutput.h"

namespace {

using engine::ProceduralTextures;
using engine::Texture;

float Hash(std::uint32_t n) {
    n = (n << 13U) ^ n;
    n = n * (n * n * 15731U + 789221U) + 1376312589U;
    return static_cast<float>(n & 0x7fffffffU) / static_cast<float>(0x7fffffff);
}

// Coverage of a band of half-width `half` round distance 0, soft over one texel of `texel`
// metres, so the markings keep a clean edge when the floor is seen at a glancing angle.
float Band(float distance, float half, float texel) {
    return std::clamp((half - std::abs(distance)) / texel + 0.5f, 0.0f, 1.0f);
}

// ---- the floor ------------------------------------------------------------------------------

// Light maple, close to neutral so that each court's floor material tints it its own way.
std::shared_ptr<Texture> Wood() {
    constexpr int n = 256, planks = 8;
    const glm::vec3 base(0.93f, 0.74f, 0.52f);
    return ProceduralTextures::Paint("wood", n, n, [&](int x, int y) {
        const int plank = x * planks / n;
        const float inPlank = static_cast<float>(x * planks % n) / n;
        const float v = static_cast<float>(y) / n;
        const float endAt = Hash(plank * 7 + 1);
        const int board = v < endAt ? 0 : 1;
        const float shade = 0.9f + 0.14f * Hash(plank * 31 + board * 5 + 3);
        const float grain = 0.04f * std::sin(v * 90.0f + 6.0f * std::sin(inPlank * 5.0f + plank) + plank * 1.7f) +
                            0.02f * std::sin(v * 23.0f + plank * 4.1f);
        glm::vec3 c = base * (shade + grain);
        // Seams wrap round at the tile's edge so that the repeat shows no double line.
        if (inPlank < 0.04f || std::abs(v - endAt) < 0.006f) c *= 0.8f;
        return glm::vec4(c, 1.0f);
    });
}

// Court markings in metres, drawn as a coverage function of a floor point.
constexpr float kPixelsPerMetre = 1024.0f / 15.2f;
constexpr float kLineHalf = 0.05f;  // lines 10 cm wide: a little thicker than real, to read on a phone
constexpr float kTexel = 1.0f / kPixelsPerMetre;

std::shared_ptr<Texture> Markings(const char* name, float widthMetres, float depthMetres,
                                  const std::function<float(float x, float d)>& coverage) {
    const int w = static_cast<int>(std::lround(widthMetres * kPixelsPerMetre));
    const int h = static_cast<int>(std::lround(depthMetres * kPixelsPerMetre));
    return ProceduralTextures::Paint(name, w, h, [&, w, h](int px, int py) {
        const float x = (px + 0.5f) / w * widthMetres - widthMetres * 0.5f;
        const float d = (py + 0.5f) / h * depthMetres;  // from the picture's top edge
        return glm::vec4(0.97f, 0.97f, 0.95f, coverage(x, d));
    });
}

// One end: the picture's top edge lies 5 cm beyond the baseline, so d - 0.05 is the distance
// from the baseline into the court. FIBA sizes: key 4.9 x 5.8, basket 1.575 from the baseline,
// three-point arc 6.75 round it meeting straight corner lines 6.6 off the middle, free-throw
// circle 1.8, no-charge arc 1.25.
std::shared_ptr<Texture> EndLines() {
    return Markings("end_lines", 15.2f, 9.0f, [](float x, float d) {
        const float z = d - 0.05f;
        const float ax = std::abs(x);
        float c = 0.0f;
        auto add = [&c](float v) { c = std::max(c, v); };
        const float basket = 1.575f;
        add(Band(z - kLineHalf, kLineHalf, kTexel) * (ax <= 7.55f ? 1.0f : 0.0f));  // baseline
        if (z >= 0.0f && z <= 5.8f + kLineHalf) add(Band(ax - 2.45f, kLineHalf, kTexel));
        if (ax <= 2.45f + kLineHalf) add(Band(z - 5.8f, kLineHalf, kTexel));
        const float freeThrow = std::hypot(x, z - 5.8f);
        add(Band(freeThrow - 1.8f, kLineHalf, kTexel) * (z >= 5.8f ? 1.0f : 0.0f));
        // The inner half of the free-throw circle is dashed.
        if (z < 5.8f) {
            const float a = std::atan2(z - 5.8f, x);
            if (std::fmod(a + 10.0f * 3.14159265f, 0.35f) < 0.2f) add(Band(freeThrow - 1.8f, kLineHalf, kTexel));
        }
        const float fromBasket = std::hypot(x, z - basket);
        const float meetZ = basket + std::sqrt(6.75f * 6.75f - 6.6f * 6.6f);
        if (z <= meetZ) add(Band(ax - 6.6f, kLineHalf, kTexel) * (z >= 0.0f ? 1.0f : 0.0f));
        if (z >= meetZ - 0.2f && ax <= 6.6f + kLineHalf) add(Band(fromBasket - 6.75f, kLineHalf, kTexel));
        if (z >= basket) add(Band(fromBasket - 1.25f, kLineHalf * 0.8f, kTexel));
        // Hash marks along the key.
        for (const float at : {1.75f, 2.6f, 3.45f})
            if (ax > 2.45f && ax < 2.65f) add(Band(z - at, kLineHalf, kTexel));
        return c;
    });
}

// The halfway line across the middle and the centre circle round it, with a filled disc.
std::shared_ptr<Texture> CentreLines() {
    return Markings("centre_lines", 15.2f, 4.0f, [](float x, float d) {
        const float z = d - 2.0f;
        const float r = std::hypot(x, z);
        float c = std::abs(x) <= 7.55f ? Band(z, kLineHalf, kTexel) : 0.0f;
        c = std::max(c, Band(r - 1.8f, kLineHalf, kTexel));
        c = std::max(c, Band(r - 0.6f, 0.6f, kTexel) * 0.35f);
        return c;
    });
}

// ---- the stands -----------------------------------------------------------------------------

// Seats 0.5 m wide, rows 0.58 m deep: each cell a seat back, most of them with a spectator in a
// shirt of one of eight colours and one of four skin tones; a few wave their arms.
std::shared_ptr<Texture> Crowd() {
    constexpr int n = 256, cols = 8, rows = 4;
    constexpr int cw = n / cols, ch = n / rows;
    const glm::vec3 shirts[] = {{0.85f, 0.15f, 0.15f}, {0.15f, 0.35f, 0.85f}, {0.95f, 0.80f, 0.15f},
                                {0.92f, 0.92f, 0.92f}, {0.20f, 0.65f, 0.30f}, {0.55f, 0.25f, 0.70f},
                                {0.95f, 0.50f, 0.10f}, {0.12f, 0.12f, 0.14f}};
    const glm::vec3 skins[] = {
        {0.96f, 0.80f, 0.66f}, {0.78f, 0.57f, 0.42f}, {0.48f, 0.32f, 0.22f}, {0.88f, 0.68f, 0.52f}};
    const glm::vec3 seat(0.28f, 0.30f, 0.36f), step(0.18f, 0.19f, 0.23f);
    return ProceduralTextures::Paint("crowd", n, n, [&](int x, int y) {
        const int col = x / cw, row = y / ch;
        // Rows shift half a seat each so the crowd does not stand in columns.
        const std::uint32_t cell = static_cast<std::uint32_t>(row * cols + col) + 1U;
        const float u = (x % cw + 0.5f) / cw, v = (y % ch + 0.5f) / ch;  // v from the cell's top
        glm::vec3 c = v > 0.82f ? step : seat * (0.9f + 0.1f * v);
        const bool seated = Hash(cell * 3U + 7U) > 0.22f;
        if (seated) {
            const glm::vec3 shirt = shirts[static_cast<int>(Hash(cell * 5U + 1U) * 8.0f) % 8];
            const glm::vec3 skin = skins[static_cast<int>(Hash(cell * 11U + 2U) * 4.0f) % 4];
            const float lean = (Hash(cell * 13U + 5U) - 0.5f) * 0.12f;
            const float head = std::hypot((u - 0.5f - lean) / 0.16f, (v - 0.28f) / 0.13f);
            const float body = std::hypot((u - 0.5f - lean * 0.5f) / 0.3f, (v - 0.66f) / 0.28f);
            const bool waving = Hash(cell * 17U + 9U) > 0.75f;
            const float armL = std::abs(u - 0.22f - lean) < 0.06f && v > 0.08f && v < 0.55f ? 1.0f : 0.0f;
            const float armR = std::abs(u - 0.78f - lean) < 0.06f && v > 0.08f && v < 0.55f ? 1.0f : 0.0f;
            if (body < 1.0f && v < 0.82f) c = shirt * (1.0f - 0.25f * body);
            if (waving && (armL > 0.0f || armR > 0.0f)) c = shirt * 0.9f;
            if (head < 1.0f) c = skin * (1.0f - 0.15f * head);
        }
        return glm::vec4(c, 1.0f);
    });
}

// ---- the ball and the net -------------------------------------------------------------------

std::shared_ptr<Texture> Ball() {
    constexpr int w = 128, h = 64;
    return ProceduralTextures::Paint("ball", w, h, [](int x, int y) {
        const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        const float meridian = std::abs(std::fmod(u * 4.0f + 0.5f, 1.0f) - 0.5f) / 4.0f;
        // White, so the material (and a skin) gives the colour; the seams darken the leather under
        // the lines sphere, so they stay dark at any colour.
        const bool seam = meridian < 0.008f || std::abs(v - 0.5f) < 0.015f;
        const float pebble = 0.94f + 0.06f * Hash(static_cast<std::uint32_t>(y * w + x));
        return glm::vec4(glm::vec3(1.0f) * pebble * (seam ? 0.3f : 1.0f), 1.0f);
    });
}

std::shared_ptr<Texture> Net() {
    constexpr int n = 64;
    return ProceduralTextures::Paint("net", n, n, [](int x, int y) {
        const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
        const auto line = [](float t) { return std::abs(t - std::floor(t) - 0.5f) > 0.40f; };
        const bool cord = line((u + v) * 4.0f) || line((u - v) * 4.0f);
        return glm::vec4(glm::vec3(0.98f), cord ? 0.94f : 0.0f);
    });
}

// ---- the markers ----------------------------------------------------------------------------

// A broad arrow, tip at the top of the picture: a triangle head over a short shaft.
std::shared_ptr<Texture> Arrow() {
    constexpr int w = 64, h = 128;
    return ProceduralTextures::Paint("arrow", w, h, [](int x, int y) {
        const float u = (x + 0.5f) / w - 0.5f, v = 1.0f - (y + 0.5f) / h;  // v up from the bottom
        const float head = v > 0.55f && std::abs(u) < (1.0f - v) / 0.45f * 0.48f ? 1.0f : 0.0f;
        const float shaft = v > 0.1f && v <= 0.56f && std::abs(u) < 0.17f ? 1.0f : 0.0f;
        return glm::vec4(1.0f, 1.0f, 1.0f, std::max(head, shaft) * 0.9f);
    });
}

std::shared_ptr<Texture> Shadow() {
    constexpr int n = 64;
    return ProceduralTextures::Paint("shadow", n, n, [](int x, int y) {
        const float fx = (x + 0.5f) / n * 2.0f - 1.0f, fy = (y + 0.5f) / n * 2.0f - 1.0f;
        const float r = std::sqrt(fx * fx + fy * fy);
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        return glm::vec4(0.0f, 0.0f, 0.0f, a * a * (3.0f - 2.0f * a));
    });
}

// ---- the skins ------------------------------------------------------------------------------

enum class Pattern { Stripes, Hoops, Sash, Panels, Yoke, Chevron };

struct JerseyLook {
    glm::vec3 base, accent;
    Pattern pattern;
};

// Skins 1 to 8 (the shop's) and 9 to 12 (the chest's top prizes, in richer colours), in id order.
const JerseyLook kJerseys[] = {
    {{0.85f, 0.12f, 0.12f}, {0.97f, 0.97f, 0.97f}, Pattern::Stripes},
    {{0.1f, 0.55f, 0.25f}, {0.98f, 0.85f, 0.2f}, Pattern::Panels},
    {{0.1f, 0.1f, 0.12f}, {0.95f, 0.7f, 0.1f}, Pattern::Sash},
    {{0.96f, 0.96f, 0.96f}, {0.15f, 0.3f, 0.8f}, Pattern::Yoke},
    {{0.95f, 0.5f, 0.08f}, {0.12f, 0.12f, 0.14f}, Pattern::Hoops},
    {{0.5f, 0.2f, 0.7f}, {0.95f, 0.8f, 0.2f}, Pattern::Chevron},
    {{0.15f, 0.7f, 0.85f}, {0.05f, 0.15f, 0.35f}, Pattern::Stripes},
    {{0.95f, 0.85f, 0.15f}, {0.1f, 0.1f, 0.1f}, Pattern::Hoops},
    {{0.85f, 0.65f, 0.15f}, {1.0f, 0.95f, 0.7f}, Pattern::Chevron},
    {{0.75f, 0.77f, 0.82f}, {0.2f, 0.22f, 0.3f}, Pattern::Sash},
    {{0.1f, 0.95f, 0.45f}, {0.95f, 0.1f, 0.75f}, Pattern::Panels},
    {{0.9f, 0.1f, 0.4f}, {0.1f, 0.8f, 0.95f}, Pattern::Yoke},
};

// A jersey seen flat: u across the body, v from the hem (0) to the neck (1). Every face of the
// jersey box shows the whole picture, so the pattern reads from behind, where the camera is.
std::shared_ptr<Texture> Jersey(const JerseyLook& look, int id) {
    constexpr int n = 128;
    return ProceduralTextures::Paint("jersey" + std::to_string(id), n, n, [&look](int x, int y) {
        const float u = (x + 0.5f) / n, v = 1.0f - (y + 0.5f) / n;
        bool accent = false;
        switch (look.pattern) {
            case Pattern::Stripes: accent = std::fmod(u * 6.0f, 1.0f) < 0.3f; break;
            case Pattern::Hoops: accent = std::fmod(v * 4.0f, 1.0f) < 0.35f; break;
            case Pattern::Sash: accent = std::abs(u - v) < 0.14f; break;
            case Pattern::Panels: accent = u < 0.16f || u > 0.84f; break;
            case Pattern::Yoke: accent = v > 0.72f; break;
            case Pattern::Chevron: accent = std::abs(v - 0.55f + std::abs(u - 0.5f) * 0.8f) < 0.09f; break;
        }
        // Trim at the hem and the neck, and a round badge on the chest.
        if (v < 0.06f || v > 0.94f) accent = true;
        if (std::hypot(u - 0.5f, v - 0.5f) < 0.12f) accent = !accent;
        return glm::vec4(accent ? look.accent : look.base, 1.0f);
    });
}

// The ball's seams alone, on transparent: drawn on a second sphere a hair larger than the leather,
// so that a skin can colour the leather and the seams apart.
std::shared_ptr<Texture> BallLines() {
    constexpr int w = 128, h = 64;
    return ProceduralTextures::Paint("ball_lines", w, h, [](int x, int y) {
        const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        const float meridian = std::abs(std::fmod(u * 4.0f + 0.5f, 1.0f) - 0.5f) / 4.0f;
        const bool seam = meridian < 0.006f || std::abs(v - 0.5f) < 0.012f;
        return glm::vec4(1.0f, 1.0f, 1.0f, seam ? 1.0f : 0.0f);
    });
}

bool Write(const std::filesystem::path& folder, const char* file, const Texture& t) {
    if (!tools::WritePng(folder / file, t.width, t.height, t.pixels.data())) return false;
    std::printf("%s written\n", (folder / file).string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolArgs args = tools::ReadToolArgs(argc, argv,
                                                     "usage: GenerateCourtArt [data folder]\nWrites the court and "
                                                     "character pictures into <data folder>/textures/.\n");
    if (args.exitCode >= 0) return args.exitCode;
    const std::filesystem::path folder = args.data / "textures";
    if (!tools::MakeFolder(folder)) return 1;
    bool ok = true;
    ok = Write(folder, "wood.png", *Wood()) && ok;
    ok = Write(folder, "end_lines.png", *EndLines()) && ok;
    ok = Write(folder, "centre_lines.png", *CentreLines()) && ok;
    ok = Write(folder, "crowd.png", *Crowd()) && ok;
    ok = Write(folder, "ball.png", *Ball()) && ok;
    ok = Write(folder, "net.png", *Net()) && ok;
    ok = Write(folder, "arrow.png", *Arrow()) && ok;
    ok = Write(folder, "shadow.png", *Shadow()) && ok;
    ok = Write(folder, "ball_lines.png", *BallLines()) && ok;
    int id = 1;
    for (const JerseyLook& look : kJerseys) {
        const std::string file = "jersey" + std::to_string(id) + ".png";
        ok = Write(folder, file.c_str(), *Jersey(look, id++)) && ok;
    }
    return ok ? 0 : 1;
}
