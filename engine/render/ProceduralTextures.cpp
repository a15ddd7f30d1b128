/*
 * Computes small textures in code. Paint evaluates a colour function at each pixel and packs the
 * results into RGBA bytes; Coin and SoftDot supply such functions, while White passes its four
 * bytes straight on. Those three build their picture on the first call, inside a function-local
 * static, so later calls return the same object and a change to it shows wherever it is used.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

namespace {

// The added 0.5 makes the truncating cast round to nearest: 0.5 becomes 128, and 1.0 becomes
// 255.5, which still fits as 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

std::shared_ptr<Texture> ProceduralTextures::Paint(std::string name, int width, int height,
                                                   const PixelFunction& pixel) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const glm::vec4 c = pixel(x, y);
            // Rows follow one another from y = 0, four bytes a pixel: at width 64, pixel (3, 2)
            // starts at byte (2 * 64 + 3) * 4 = 524.
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int i = 0; i < 4; ++i) p[i] = Byte(c[i]);
        }
    }
    auto t = Texture::FromPixels(width, height, std::move(px));
    t->name = std::move(name);
    return t;
}

std::shared_ptr<Texture> ProceduralTextures::White() {
    static std::shared_ptr<Texture> texture = [] {
        auto t = Texture::FromPixels(1, 1, {255, 255, 255, 255});
        t->name = "White";
        t->smooth = false;
        return t;
    }();
    return texture;
}

std::shared_ptr<Texture> ProceduralTextures::Coin() {
    static std::shared_ptr<Texture> texture = [] {
        constexpr int n = 64;
        const glm::vec3 rim(0.80f, 0.52f, 0.08f), face(1.0f, 0.80f, 0.20f), mark(0.90f, 0.62f, 0.10f);
        auto t = Paint("Coin", n, n, [&](int x, int y) {
            const float fx = (x + 0.5f) / n * 2.0f - 1.0f, fy = (y + 0.5f) / n * 2.0f - 1.0f;
            const float r = std::sqrt(fx * fx + fy * fy);
            glm::vec3 c = r > 0.78f ? rim : face;
            // An inner ring and a vertical bar: reads as a coin even 20 pixels wide.
            if (std::abs(r - 0.55f) < 0.05f || (std::abs(fx) < 0.08f && std::abs(fy) < 0.38f)) c = mark;
            // Light from the top left.
            c *= 0.85f + 0.3f * std::clamp(0.5f - 0.5f * (fx + fy) * 0.7f, 0.0f, 1.0f);
            // Alpha drops from 1 to 0 between r = 0.969 and r = 1, which is one pixel of the
            // 32-pixel radius, so the edge is smooth.
            return glm::vec4(c, std::clamp((1.0f - r) * n * 0.5f, 0.0f, 1.0f));
        });
        t->repeat = false;
        return t;
    }();
    return texture;
}

std::shared_ptr<Texture> ProceduralTextures::SoftDot() {
    static std::shared_ptr<Texture> texture = [] {
        constexpr int n = 32;
        auto t = Paint("SoftDot", n, n, [](int x, int y) {
            const float fx = (x + 0.5f) / n * 2.0f - 1.0f, fy = (y + 0.5f) / n * 2.0f - 1.0f;
            const float a = std::clamp(1.0f - std::sqrt(fx * fx + fy * fy), 0.0f, 1.0f);
            // Smoothstep flattens the falloff at the centre and the edge: a = 0.25 gives 0.156, a
            // = 0.5 stays 0.5.
            return glm::vec4(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a));
        });
        t->repeat = false;
        return t;
    }();
    return texture;
}

}  // namespace engine
