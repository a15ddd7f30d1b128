#pragma once
// An RGBA8 image on the CPU. The renderer uploads it lazily and again when `version()` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class Texture {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, first row = top of the image
    bool smooth = true;                // linear filtering with mipmaps; false: nearest, for pixel art and masks
    bool repeat = true;                // wrap uvs outside 0..1 (tiled floors); false clamps to the edge

    // Reads a PNG (or any image stb_image decodes). Only a regular file within the shipped-file
    // size limit is read, and only a picture of at most kMaxSide pixels a side is decoded. Throws AssetError "<file>:
    // <what>" when it cannot be read or decoded.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Four times the largest shipped picture; a 4096 x 4096 picture is 64 MB of RGBA.
    static constexpr int kMaxSide = 4096;
    // As Load, but logs the error and returns null.
    static std::shared_ptr<Texture> FromFile(const std::string& path);
    // Null, with an error, when `rgba` does not hold width * height * 4 bytes.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba);

    // x from the left, y from the top; colour channels in 0..1.
    glm::vec4 GetPixel(int x, int y) const;
    void MarkChanged() { ++changeCount; }
    std::uint64_t version() const { return changeCount; }

private:
    std::uint64_t changeCount = 0;
};

}  // namespace engine
