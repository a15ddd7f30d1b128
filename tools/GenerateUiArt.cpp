// Draws the interface's generated pictures as PNGs:
//   GenerateUiArt [data folder]     (default: data)
// writes into <data folder>/ui/
//   ring.png  a white ring on transparent, 128 x 128, for progress rings filled radially (the gift timer)
//   dot.png   a white disc on transparent, 128 x 128, as wide as the ring: a score circle filled in
//   coin.png  the engine's coin, 64 x 64, the inline coin of the labels as a picture of its own (the
//             floating coin text's icon), so both coins look the same
//   gauge_dial.png  the dunk gauge's face, 256 x 256: a dark disc with a light rim, behind the zone
//             bands (ring.png filled radially) that the game lays over it from each gauge's zones
//   chest.png  a closed treasure chest, 256 x 256: wooden body and lid, gold bands and lock
//   key.png    a gold key lying across, 128 x 128, the chest screen's key marks
//   gear.png   a white gear of eight teeth round a hole, 128 x 128, the settings button's icon (it
//             turns slowly, so the teeth are even all round)
//   league_pattern.png  white diagonal stripes on transparent, 128 x 128, seamless: the league
//             board's background, scrolled without end (its period divides the side)
//   league_shade.png  a dark blue at 55% alpha, 16 x 16: the league board's overlay, whose own
//             alpha fades from 0 to 1 under the moving row, so the picture sets how dark it gets
//   prize_jersey_<id>.png  for every jersey skin, 1 to 12, 128 x 128: a tank top cut from
//             textures/jersey<id>.png (the chest's top prizes and the timed gift's skin reveal)
//   prize_ball_<id>.png  for the chest's top-prize skins 9 to 12, 128 x 128: the ball in that
//             skin's two colours (those of data/templates/player.json's PlayerSkin)
//   skin_0.png  the shop's picture of skin 0, the default look, 128 x 128: a tank top in the
//             character's own jersey colour
//   skin_locked.png  the shop's face of a locked skin: a dark tank top under a question mark
//   chevron.png  a white arrow pointing right, 128 x 128, the shop's page arrows
//   shop_lottery_on.png, shop_lottery_off.png  the shop's lottery button, 512 x 128, affordable or not
// The output is deterministic.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/ProceduralTextures.h"
#include "tools/common/ToolOutput.h"

namespace {

std::shared_ptr<engine::Texture> Ring() {
    constexpr int n = 128;
    return engine::ProceduralTextures::Paint("ring", n, n, [](int x, int y) {
        const float fx = (x + 0.5f) / n * 2.0f - 1.0f, fy = (y + 0.5f) / n * 2.0f - 1.0f;
        const float r = std::sqrt(fx * fx + fy * fy);
        // A band about 0.28 of the radius wide round r = 0.82, its edges soft over a texel.
        return glm::vec4(1.0f, 1.0f, 1.0f, std::clamp((0.14f - std::abs(r - 0.82f)) * n * 0.5f, 0.0f, 1.0f));
    });
}

std::shared_ptr<engine::Texture> Dot() {
    constexpr int n = 128;
    return engine::ProceduralTextures::Paint("dot", n, n, [](int x, int y) {
        const float fx = (x + 0.5f) / n * 2.0f - 1.0f, fy = (y + 0.5f) / n * 2.0f - 1.0f;
        // Out to the ring's outer edge (0.96 of the radius), soft over a texel.
        return glm::vec4(1.0f, 1.0f, 1.0f, std::clamp((0.96f - std::sqrt(fx * fx + fy * fy)) * n * 0.5f, 0.0f, 1.0f));
    });
}

std::shared_ptr<engine::Texture> GaugeDial() {
    constexpr int n = 256;
    return engine::ProceduralTextures::Paint("gauge_dial", n, n, [](int x, int y) {
        const float fx = (x + 0.5f) / n * 2.0f - 1.0f, fy = (y + 0.5f) / n * 2.0f - 1.0f;
        const float r = std::sqrt(fx * fx + fy * fy);
        // Opaque, soft over a texel at the outer edge; the rim (0.97..1) reads against the court, the face
        // darkens toward the centre so the bands (0.68..0.96 of the radius) stand out.
        const float edge = std::clamp((1.0f - r) * n * 0.5f, 0.0f, 1.0f);
        const float rim = std::clamp((r - 0.965f) * n * 0.5f, 0.0f, 1.0f);
        const float face = 0.10f + 0.06f * r;
        const glm::vec3 colour = glm::mix(glm::vec3(face, face * 1.1f, face * 1.5f), glm::vec3(0.92f), rim);
        return glm::vec4(colour, edge);
    });
}

// Soft coverage of a shape by its signed distance in texels (negative inside).
float Cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Distance to an axis-aligned box centred at (cx, cy) with half sizes (hx, hy), in texels.
float BoxDistance(float x, float y, float cx, float cy, float hx, float hy, float radius = 0.0f) {
    const float dx = std::abs(x - cx) - hx + radius, dy = std::abs(y - cy) - hy + radius;
    return std::sqrt(std::max(dx, 0.0f) * std::max(dx, 0.0f) + std::max(dy, 0.0f) * std::max(dy, 0.0f)) +
           std::min(std::max(dx, dy), 0.0f) - radius;
}

glm::vec4 Over(const glm::vec4& under, const glm::vec3& colour, float alpha) {
    const float a = alpha + under.a * (1.0f - alpha);
    if (a <= 0.0f) return glm::vec4(0.0f);
    return glm::vec4((colour * alpha + glm::vec3(under) * under.a * (1.0f - alpha)) / a, a);
}

std::shared_ptr<engine::Texture> Chest() {
    constexpr int n = 256;
    return engine::ProceduralTextures::Paint("chest", n, n, [](int ix, int iy) {
        const float x = ix + 0.5f, y = iy + 0.5f;
        const glm::vec3 wood(0.55f, 0.30f, 0.12f), woodDark(0.36f, 0.18f, 0.07f), gold(1.0f, 0.78f, 0.22f),
            goldDark(0.72f, 0.50f, 0.10f);
        glm::vec4 c(0.0f);
        // Body 200 x 112 below, lid 208 x 70 above with a rounded top; planks every 28 texels.
        const float body = BoxDistance(x, y, 128, 178, 100, 56, 10);
        const float lid = BoxDistance(x, y, 128, 98, 104, 36, 26);
        const float plank = std::fmod(y, 28.0f) < 2.5f ? 0.8f : 1.0f;
        c = Over(c, woodDark, Cover(body + 5.0f));
        c = Over(c, wood * plank, Cover(body + 9.0f));
        c = Over(c, woodDark, Cover(lid + 5.0f));
        c = Over(c, wood * 1.08f, Cover(lid + 9.0f));
        // The gold bands: down each side and along the seam between lid and body.
        for (const float bx : {58.0f, 198.0f}) {
            const float band = std::max(BoxDistance(x, y, bx, 140, 12, 96), std::min(body, lid));
            c = Over(c, goldDark, Cover(band));
            c = Over(c, gold, Cover(band + 3.0f));
        }
        const float seam = std::max(BoxDistance(x, y, 128, 128, 104, 7), std::min(body, lid));
        c = Over(c, goldDark, Cover(seam));
        c = Over(c, gold, Cover(seam + 2.5f));
        // The lock: a plate with a keyhole.
        const float plate = BoxDistance(x, y, 128, 138, 20, 25, 6);
        c = Over(c, goldDark, Cover(plate));
        c = Over(c, gold, Cover(plate + 3.0f));
        const float hole = std::min(std::hypot(x - 128.0f, y - 132.0f) - 6.0f, BoxDistance(x, y, 128, 144, 3, 10));
        c = Over(c, glm::vec3(0.15f, 0.08f, 0.03f), Cover(hole));
        return c;
    });
}

std::shared_ptr<engine::Texture> KeyPicture() {
    constexpr int n = 128;
    return engine::ProceduralTextures::Paint("key", n, n, [](int ix, int iy) {
        const float x = ix + 0.5f, y = iy + 0.5f;
        const glm::vec3 gold(1.0f, 0.8f, 0.25f), goldDark(0.7f, 0.48f, 0.08f);
        // Bow (a ring) on the left, the shaft across, two teeth down on the right.
        const float ring = std::abs(std::hypot(x - 34.0f, y - 64.0f) - 18.0f) - 8.0f;
        const float shaft = BoxDistance(x, y, 78, 64, 30, 6);
        const float teeth = std::min(BoxDistance(x, y, 96, 78, 5, 10), BoxDistance(x, y, 112, 80, 5, 12));
        const float key = std::min(ring, std::min(shaft, teeth));
        glm::vec4 c(0.0f);
        c = Over(c, goldDark, Cover(key - 2.0f));
        c = Over(c, gold, Cover(key + 1.0f));
        return c;
    });
}

// The top-prize skins' ball colours, in the order of PlayerSkin's ballMat0Colors / ballMat1Colors.
// Skins 1 to kJerseySkins wear textures/jersey<id>.png.
constexpr int kJerseySkins = 12;

struct PrizeBall {
    int skin;
    glm::vec3 leather, seams;
};
const PrizeBall kPrizeBalls[] = {
    {9, {1.0f, 0.85f, 0.3f}, {0.25f, 0.15f, 0.02f}},
    {10, {0.85f, 0.87f, 0.92f}, {0.1f, 0.25f, 0.8f}},
    {11, {0.3f, 1.0f, 0.5f}, {0.9f, 0.1f, 0.7f}},
    {12, {0.25f, 0.25f, 0.28f}, {1.0f, 0.8f, 0.2f}},
};

std::shared_ptr<engine::Texture> BallPicture(const PrizeBall& ball) {
    constexpr int n = 128;
    return engine::ProceduralTextures::Paint("prize_ball", n, n, [ball](int ix, int iy) {
        const float x = ix + 0.5f - 64.0f, y = iy + 0.5f - 64.0f;
        const float r = std::hypot(x, y);
        const float disc = r - 58.0f;
        // The seams: one line across, one down, and two arcs bowing in from the sides.
        const float lines = std::min(std::abs(x), std::abs(y));
        const float arcs = std::min(std::abs(std::hypot(x - 84.0f, y) - 62.0f),
                                    std::abs(std::hypot(x + 84.0f, y) - 62.0f));
        const float seam = std::min(lines, arcs) - 2.5f;
        // Lit from the top left.
        const float shade = 1.05f - 0.35f * std::clamp((x + y) / 116.0f + 0.35f, 0.0f, 1.0f);
        glm::vec4 c(0.0f);
        c = Over(c, ball.leather * shade, Cover(disc));
        c = Over(c, ball.seams, Cover(std::max(seam, disc)));
        return c;
    });
}

// Distance to a tank top filling a 128-texel picture: the body, minus the neck and the two arm holes.
float TankTopDistance(float x, float y) {
    const float body = BoxDistance(x, y, 64, 70, 40, 52, 8);
    const float neck = std::hypot(x - 64.0f, (y - 14.0f) * 0.8f) - 20.0f;
    const float arms = std::min(std::hypot(x - 14.0f, y - 34.0f), std::hypot(x - 114.0f, y - 34.0f)) - 22.0f;
    return std::max(body, -std::min(neck, arms));
}

// A tank top cut out of the skin's jersey texture, with a light outline so it reads on the dark panel.
std::shared_ptr<engine::Texture> JerseyPicture(const engine::Texture& jersey) {
    constexpr int n = 128;
    return engine::ProceduralTextures::Paint("prize_jersey", n, n, [&jersey](int ix, int iy) {
        const float x = ix + 0.5f, y = iy + 0.5f;
        const float top = TankTopDistance(x, y);
        const int tx = std::clamp(static_cast<int>(x / n * jersey.width), 0, jersey.width - 1);
        const int ty = std::clamp(static_cast<int>(y / n * jersey.height), 0, jersey.height - 1);
        glm::vec4 c(0.0f);
        c = Over(c, glm::vec3(0.95f), Cover(top - 2.0f));
        c = Over(c, glm::vec3(jersey.GetPixel(tx, ty)), Cover(top + 1.5f));
        return c;
    });
}

// The default look's top: the character rig's own jersey colour (data/characters/character_rig.json).
std::shared_ptr<engine::Texture> PlainTopPicture() {
    constexpr int n = 128;
    const glm::vec3 jersey(0.12f, 0.38f, 0.90f);
    return engine::ProceduralTextures::Paint("skin_0", n, n, [jersey](int ix, int iy) {
        const float x = ix + 0.5f, y = iy + 0.5f;
        const float top = TankTopDistance(x, y);
        // Darker down the sides, as the jersey textures' seams are.
        const float side = std::clamp((std::abs(x - 64.0f) - 28.0f) / 12.0f, 0.0f, 1.0f);
        glm::vec4 c(0.0f);
        c = Over(c, glm::vec3(0.95f), Cover(top - 2.0f));
        c = Over(c, jersey * (1.0f - 0.25f * side), Cover(top + 1.5f));
        return c;
    });
}

// A locked skin: the tank top's dark silhouette with a light question mark over it.
std::shared_ptr<engine::Texture> LockedSkinPicture() {
    constexpr int n = 128;
    return engine::ProceduralTextures::Paint("skin_locked", n, n, [](int ix, int iy) {
        const float x = ix + 0.5f, y = iy + 0.5f;
        const float top = TankTopDistance(x, y);
        // The mark: a hook (a ring's arc over the top and down the right, y grows downwards), a
        // short stem, and a dot.
        const float dx = x - 64.0f, dy = y - 56.0f;
        const float ring = std::abs(std::hypot(dx, dy) - 16.0f) - 5.5f;
        const bool onHook = dy < 0.0f || (dx > 0.0f && dy < 10.0f);
        const float hook = onHook ? ring : 1e3f;
        const float stem = BoxDistance(x, y, 64, 80, 5.5f, 9, 2);
        const float dot = std::hypot(x - 64.0f, y - 102.0f) - 7.0f;
        const float mark = std::min(std::min(hook, stem), dot);
        glm::vec4 c(0.0f);
        c = Over(c, glm::vec3(0.55f, 0.6f, 0.72f), Cover(top - 2.0f));
        c = Over(c, glm::vec3(0.2f, 0.23f, 0.32f), Cover(top + 1.5f));
        c = Over(c, glm::vec3(0.92f, 0.94f, 1.0f), Cover(mark));
        return c;
    });
}

// A page arrow pointing right; the left one is the same picture mirrored by its texture rectangle.
std::shared_ptr<engine::Texture> Chevron() {
    constexpr int n = 128;
    return engine::ProceduralTextures::Paint("chevron", n, n, [](int ix, int iy) {
        const float x = ix + 0.5f, y = iy + 0.5f;
        // Two strokes meeting at the point (88, 64), each 16 texels thick with round ends.
        const auto stroke = [x, y](float ax, float ay, float bx, float by) {
            const float px = x - ax, py = y - ay, ux = bx - ax, uy = by - ay;
            const float t = std::clamp((px * ux + py * uy) / (ux * ux + uy * uy), 0.0f, 1.0f);
            return std::hypot(px - ux * t, py - uy * t) - 8.0f;
        };
        const float d = std::min(stroke(44, 22, 88, 64), stroke(88, 64, 44, 106));
        return glm::vec4(1.0f, 1.0f, 1.0f, Cover(d));
    });
}

// The lottery button, 512 x 128: a pill lit from the top, green when the draw is affordable and
// grey when not.
std::shared_ptr<engine::Texture> LotteryButton(bool affordable) {
    constexpr int w = 512, h = 128;
    const glm::vec3 base = affordable ? glm::vec3(0.2f, 0.72f, 0.35f) : glm::vec3(0.36f, 0.39f, 0.47f);
    return engine::ProceduralTextures::Paint(
        affordable ? "shop_lottery_on" : "shop_lottery_off", w, h, [base](int ix, int iy) {
            const float x = ix + 0.5f, y = iy + 0.5f;
            const float pill = BoxDistance(x, y, 256, 64, 252, 60, 60);
            const float light = 1.12f - 0.3f * (y / h);
            glm::vec4 c(0.0f);
            c = Over(c, base * 0.7f, Cover(pill));
            c = Over(c, glm::min(base * light, glm::vec3(1.0f)), Cover(pill + 6.0f));
            return c;
        });
}

std::shared_ptr<engine::Texture> Gear() {
    constexpr int n = 128;
    constexpr int kTeeth = 8;
    return engine::ProceduralTextures::Paint("gear", n, n, [](int ix, int iy) {
        const float x = ix + 0.5f - n * 0.5f, y = iy + 0.5f - n * 0.5f;
        const float r = std::sqrt(x * x + y * y);
        // Radii in texels: the body's rim, the teeth's tips and the hole; each tooth spans 0.42 of
        // its eighth of the turn.
        constexpr float body = 44.0f, tip = 60.0f, hole = 18.0f;
        constexpr float period = 2.0f * 3.14159265f / kTeeth;
        const float along = std::fmod(std::atan2(y, x) + 2.0f * 3.14159265f, period);
        const float fromCentre = std::abs(along - period * 0.5f);
        const float tooth = Cover(std::max(r - tip, (fromCentre - period * 0.21f) * r));
        const float alpha = std::max(Cover(r - body), tooth) * Cover(hole - r);
        return glm::vec4(1.0f, 1.0f, 1.0f, alpha);
    });
}

std::shared_ptr<engine::Texture> LeaguePattern() {
    constexpr int n = 128, period = 32;
    return engine::ProceduralTextures::Paint("league_pattern", n, n, [](int x, int y) {
        // Distance across the stripe, in texels, from its centre line.
        const float along = static_cast<float>((x + y) % period) + 0.5f;
        const float fromCentre = std::abs(along - period * 0.5f);
        return glm::vec4(1.0f, 1.0f, 1.0f, Cover(fromCentre - 6.0f));
    });
}

std::shared_ptr<engine::Texture> LeagueShade() {
    return engine::ProceduralTextures::Paint("league_shade", 16, 16,
                                             [](int, int) { return glm::vec4(0.02f, 0.03f, 0.08f, 0.55f); });
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolArgs args = tools::ReadToolArgs(
        argc, argv,
        "usage: GenerateUiArt [data folder]\nWrites <data folder>/ui/ring.png, dot.png, coin.png, gauge_dial.png, "
        "chest.png, key.png, gear.png, league_pattern.png, league_shade.png, the prize pictures and the shop's "
        "(reading <data "
        "folder>/textures/jersey1..12.png).\n");
    if (args.exitCode >= 0) return args.exitCode;
    const std::filesystem::path folder = args.data / "ui";
    if (!tools::MakeFolder(folder)) return 1;
    std::vector<std::pair<std::string, std::shared_ptr<engine::Texture>>> pictures = {
        {"ring.png", Ring()},
        {"dot.png", Dot()},
        {"coin.png", engine::ProceduralTextures::Coin()},
        {"gauge_dial.png", GaugeDial()},
        {"chest.png", Chest()},
        {"key.png", KeyPicture()},
        {"gear.png", Gear()},
        {"league_pattern.png", LeaguePattern()},
        {"league_shade.png", LeagueShade()}};
    // Every jersey skin has its picture: the chest shows the top prizes', the timed gift any skin it gives.
    for (int skin = 1; skin <= kJerseySkins; ++skin) {
        const std::string id = std::to_string(skin);
        const auto jersey = engine::Texture::FromFile((args.data / "textures" / ("jersey" + id + ".png")).string());
        if (!jersey) return 1;
        pictures.emplace_back("prize_jersey_" + id + ".png", JerseyPicture(*jersey));
    }
    for (const PrizeBall& ball : kPrizeBalls)
        pictures.emplace_back("prize_ball_" + std::to_string(ball.skin) + ".png", BallPicture(ball));
    // The shop's own: skin 0's picture (skins 1 to 12 show their prize pictures), the locked face,
    // the page arrows and the lottery button.
    pictures.emplace_back("skin_0.png", PlainTopPicture());
    pictures.emplace_back("skin_locked.png", LockedSkinPicture());
    pictures.emplace_back("chevron.png", Chevron());
    pictures.emplace_back("shop_lottery_on.png", LotteryButton(true));
    pictures.emplace_back("shop_lottery_off.png", LotteryButton(false));
    for (const auto& [name, picture] : pictures) {
        if (!tools::WritePng(folder / name, picture->width, picture->height, picture->pixels.data())) return 1;
        std::printf("%s written\n", (folder / name).string().c_str());
    }
    return 0;
}
