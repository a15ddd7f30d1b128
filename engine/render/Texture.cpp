#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace engine {

namespace {

// What is wrong with the chunks of a PNG, or "" when each lies inside the file (or the bytes are
// no PNG, for stb to judge). stb grows its buffer to an image chunk's declared length before it
// reads the chunk: 196 bytes declaring a chunk of 1.1 GB had it ask for 2 GB.
std::string PngChunkFault(std::string_view bytes) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.starts_with(kSignature)) return "";
    std::size_t at = kSignature.size();
    // Each chunk: its length (big-endian), its type, its data, its CRC.
    while (bytes.size() - at >= 8) {
        std::uint64_t length = 0;
        for (std::size_t i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(bytes[at + i]);
        if (length + 12 > bytes.size() - at) {
            return "a chunk at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                   " bytes, past the end of the file (" + std::to_string(bytes.size()) + " bytes)";
        }
        if (bytes.substr(at + 4, 4) == "IEND") break;
        at += static_cast<std::size_t>(length) + 12;
    }
    return "";
}

}  // namespace

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    // Read through the bounded reader first: stb would block on a FIFO and read a device forever.
    const std::string bytes = Assets::ReadFile(path);
    int w = 0, h = 0, channels = 0;
    // The size fits an int: the bounded read stops far below INT_MAX.
    const auto* encoded = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    // A header may claim any size, and stb allocates what it claims: 91 bytes saying 16 x 16,777,215
    // pixels asked for a gigabyte. The size is judged before anything is decoded.
    if (stbi_info_from_memory(encoded, length, &w, &h, &channels) && (w > kMaxSide || h > kMaxSide)) {
        throw AssetError(path + ": a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                         " pixels, more than the " + std::to_string(kMaxSide) + " a side any picture may have");
    }
    if (const std::string fault = PngChunkFault(bytes); !fault.empty()) {
        throw AssetError(path + ": not a readable PNG image (" + fault + ")");
    }
    stbi_uc* data = stbi_load_from_memory(encoded, length, &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        throw AssetError(path + ": not a readable PNG image (" + (why ? why : "unknown error") + ")");
    }
    auto texture = std::make_shared<Texture>();
    texture->name = path;
    texture->width = w;
    texture->height = h;
    texture->pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return texture;
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
    try {
        return Load(path);
    } catch (const AssetError& e) {
        Log::Error("Texture: ", e.what());
        return nullptr;
    }
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // The signs are checked first, as a negative size would turn into a huge size_t.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("Texture: ", width, "x", height, " needs ", std::max(0, width) * std::max(0, height) * 4,
                   " bytes of RGBA, got ", rgba.size());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    texture->pixels = std::move(rgba);
    return texture;
}

glm::vec4 Texture::GetPixel(int x, int y) const {
    if (width <= 0 || height <= 0) return glm::vec4(0.0f);
    // Coordinates outside the image read the nearest edge pixel, whatever `repeat` says.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

}  // namespace engine
