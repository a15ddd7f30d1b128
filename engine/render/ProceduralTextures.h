#pragma once
// Pictures the engine draws itself, made once and shared: what the interface and effects need
// before the game's own art is loaded.
#include <memory>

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
};

}  // namespace engine
