// Draws the interface's generated pictures as PNGs:
//   GenerateUiArt [data folder]     (default: data)
// writes into <data folder>/ui/
//   ring.png  a white ring on transparent, 128 x 128, for progress rings filled radially (the gift timer)
//   coin.png  the engine's coin, 64 x 64, the inline coin of the labels as a picture of its own (the
//             floating coin text's icon), so both coins look the same
// The output is deterministic.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include <stb_image_write.h>

#include "engine/render/ProceduralTextures.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::printf("usage: GenerateUiArt [data folder]\nWrites <data folder>/ui/ring.png and coin.png.\n");
        return argc > 2 ? 2 : 0;
    }
    const std::filesystem::path folder = std::filesystem::path(argc == 2 ? argv[1] : "data") / "ui";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "%s: cannot be created: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    stbi_write_png_compression_level = 9;
    const std::pair<const char*, std::shared_ptr<engine::Texture>> pictures[] = {
        {"ring.png", Ring()}, {"coin.png", engine::ProceduralTextures::Coin()}};
    for (const auto& [name, picture] : pictures) {
        const std::string path = (folder / name).string();
        if (!stbi_write_png(path.c_str(), picture->width, picture->height, 4, picture->pixels.data(),
                            picture->width * 4)) {
            std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
            return 1;
        }
        std::printf("%s written\n", path.c_str());
    }
    return 0;
}
