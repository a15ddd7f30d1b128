// Draws the shop picture of each hoop model from the model itself: the hoop template's
// ChangeHoopSkin lists the models, each model's HoopSkin names its picture and says whether it
// has glass, and the colours are those of the materials of its "Rim", "FrameTop" and (for a
// board without glass) "Board" pieces. A model recoloured in the data is drawn again by running
// this tool; the output is byte for byte the same for the same data.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/ToolOutput.h"

namespace {

using Json = nlohmann::json;
using Colour = std::array<float, 4>;

constexpr const char* kHoopTemplate = "templates/court/hoop.json";
constexpr int kSize = 256;
constexpr int kSamples = 4;  // per axis: 16 samples a pixel smooth the edges

std::optional<Json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", file.string().c_str());
        return std::nullopt;
    }
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) {
        std::fprintf(stderr, "%s: not JSON\n", file.string().c_str());
        return std::nullopt;
    }
    return j;
}

// The material colour of the model's child `name`, or `fallback` when it has none.
Colour PieceColour(const std::filesystem::path& data, const Json& model, const char* name, Colour fallback) {
    for (const Json& child : model.value("children", Json::array())) {
        if (child.value("name", "") != name) continue;
        const std::string material = child["components"]["MeshRenderer"].value("material", "");
        if (auto m = ReadJson(data / material); m && m->contains("color")) {
            Colour c{0, 0, 0, 1};
            for (std::size_t i = 0; i < std::min<std::size_t>(4, (*m)["color"].size()); ++i)
                c[i] = (*m)["color"][i].get<float>();
            return c;
        }
    }
    return fallback;
}

struct Look {
    bool hasGlass = true;
    Colour rim, frame, board;
};

// Painted from the back: the board, its frame and the square, the net, the rim over it.
Colour Sample(const Look& look, float x, float y) {
    const Colour none{0, 0, 0, 0};
    const Colour net{0.96f, 0.96f, 0.96f, 1.0f};
    Colour out = none;
    auto over = [&out](Colour c) {
        const float a = c[3] + out[3] * (1.0f - c[3]);
        for (int i = 0; i < 3; ++i) out[i] = a > 0.0f ? (c[i] * c[3] + out[i] * out[3] * (1.0f - c[3])) / a : 0.0f;
        out[3] = a;
    };
    // The board, 1.8 by 1.05 like the models', 200 by 117 pixels.
    const float bx0 = 28, bx1 = 228, by0 = 36, by1 = 153;
    const bool inBoard = x >= bx0 && x < bx1 && y >= by0 && y < by1;
    if (inBoard) over(look.hasGlass ? Colour{0.7f, 0.85f, 1.0f, 0.35f} : look.board);
    const float frameWidth = 7;
    if (inBoard && (x < bx0 + frameWidth || x >= bx1 - frameWidth || y < by0 + frameWidth || y >= by1 - frameWidth))
        over(look.frame);
    const float sx0 = 95, sx1 = 161, sy0 = 100, sy1 = 150, line = 5;
    if (x >= sx0 && x < sx1 && y >= sy0 && y < sy1 &&
        (x < sx0 + line || x >= sx1 - line || y < sy0 + line || y >= sy1 - line))
        over(look.frame);
    // The net hangs from the rim and narrows: diagonal cords both ways inside a trapezoid.
    const float rimY = 170, netBottom = 232;
    if (y > rimY && y < netBottom) {
        const float t = (y - rimY) / (netBottom - rimY);
        const float half = 42.0f - 16.0f * t;
        const float u = (x - 128.0f) / half;  // -1..1 across the net at this height
        if (std::fabs(u) <= 1.0f) {
            const float a = std::fmod(std::fabs(u * 3.0f + t * 4.0f), 1.0f);
            const float b = std::fmod(std::fabs(u * 3.0f - t * 4.0f + 8.0f), 1.0f);
            if (a < 0.16f || b < 0.16f || std::fabs(u) > 0.93f) over(net);
        }
    }
    // The rim seen a little from above: a ring 6 pixels thick.
    const float dx = (x - 128.0f) / 44.0f, dy = (y - rimY) / 11.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r <= 1.0f && r >= 0.72f) over(look.rim);
    return out;
}

std::vector<std::uint8_t> Draw(const Look& look) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize) * kSize * 4);
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Colour c = Sample(look, px + (sx + 0.5f) / kSamples, py + (sy + 0.5f) / kSamples);
                    for (int i = 0; i < 3; ++i) sum[i] += c[i] * c[3];
                    sum[3] += c[3];
                }
            }
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(py) * kSize + px) * 4];
            for (int i = 0; i < 3; ++i) {
                const float v = sum[3] > 0.0f ? sum[i] / sum[3] : 0.0f;
                p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(sum[3] / (kSamples * kSamples) * 255.0f));
        }
    }
    return rgba;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolArgs args = tools::ReadToolArgs(
        argc, argv,
        "usage: GenerateHoopArt [data folder]\n"
        "Writes the picture each hoop model of templates/court/hoop.json names (its HoopSkin's picture).\n");
    if (args.exitCode >= 0) return args.exitCode;
    const auto hoop = ReadJson(args.data / kHoopTemplate);
    if (!hoop) return 1;
    const Json models = (*hoop)["components"]["ChangeHoopSkin"].value("hoopSkinPrefabs", Json::array());
    if (models.empty()) {
        std::fprintf(stderr, "%s: its ChangeHoopSkin lists no hoop model\n",
                     (args.data / kHoopTemplate).string().c_str());
        return 1;
    }
    for (const Json& name : models) {
        const std::filesystem::path file = args.data / name.get<std::string>();
        const auto model = ReadJson(file);
        if (!model) return 1;
        const Json skin = (*model)["components"].value("HoopSkin", Json::object());
        const std::string picture = skin.value("picture", "");
        if (picture.empty()) {
            std::fprintf(stderr, "%s: its HoopSkin names no picture\n", file.string().c_str());
            return 1;
        }
        Look look;
        look.hasGlass = skin.value("hasGlass", true);
        look.rim = PieceColour(args.data, *model, "Rim", {0.95f, 0.32f, 0.05f, 1});
        look.frame = PieceColour(args.data, *model, "FrameTop", {0.97f, 0.97f, 0.97f, 1});
        look.board = PieceColour(args.data, *model, "Board", {0.5f, 0.5f, 0.5f, 1});
        const std::filesystem::path out = args.data / picture;
        if (!tools::MakeFolder(out.parent_path())) return 1;
        const std::vector<std::uint8_t> rgba = Draw(look);
        if (!tools::WritePng(out, kSize, kSize, rgba.data())) return 1;
        std::printf("%s written\n", out.string().c_str());
    }
    return 0;
}
