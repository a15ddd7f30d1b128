#pragma once
// Pictures the engine draws itself, made once and shared: what the interface and effects need
// before the game's own art is loaded.
#include <functional>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

class ProceduralTextures {
public:
    // One opaque white pixel: what untextured things are drawn with.
    static std::shared_ptr<Texture> White();
    // A gold coin, front view, with a rim and a shine: the inline <sprite index=0>.
    static std::shared_ptr<Texture> Coin();
    // A round dot fading to transparent at its edge: the default particle.
    static std::shared_ptr<Texture> SoftDot();

    // A width × height picture whose every pixel is `pixel(x, y)`, an RGBA colour in 0..1 that is
    // clamped; the generated art of the engine and the game is made this way.
    using PixelFunction = std::function<glm::vec4(int x, int y)>;
    static std::shared_ptr<Texture> Paint(std::string name, int width, int height, const PixelFunction& pixel);
};

}  // namespace engine
