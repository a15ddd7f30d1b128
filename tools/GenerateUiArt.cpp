// Draws the interface's generated pictures as PNGs:
//   GenerateUiArt [data folder]     (default: data)
// writes into <data folder>/ui/
//   ring.png  a white ring on transparent, 128 x 128, for progress rings filled radially (the gift timer)
//   coin.png  the engine's coin, 64 x 64, the inline coin of the labels as a picture of its own (the
//             floating coin text's icon), so both coins look the same
//   gauge_dial.png  the dunk gauge's face, 256 x 256: a dark disc with a light rim, behind the zone
//             bands (ring.png filled radially) that the game lays over it from each gauge's zones
// The output is deterministic.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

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

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolArgs args = tools::ReadToolArgs(
        argc, argv,
        "usage: GenerateUiArt [data folder]\nWrites <data folder>/ui/ring.png, coin.png and gauge_dial.png.\n");
    if (args.exitCode >= 0) return args.exitCode;
    const std::filesystem::path folder = args.data / "ui";
    if (!tools::MakeFolder(folder)) return 1;
    const std::pair<const char*, std::shared_ptr<engine::Texture>> pictures[] = {
        {"ring.png", Ring()}, {"coin.png", engine::ProceduralTextures::Coin()}, {"gauge_dial.png", GaugeDial()}};
    for (const auto& [name, picture] : pictures) {
        if (!tools::WritePng(folder / name, picture->width, picture->height, picture->pixels.data())) return 1;
        std::printf("%s written\n", (folder / name).string().c_str());
    }
    return 0;
}
