#pragma once
// The GPU copies of meshes and textures, made on first use and again when their CPU data's
// version changes. Entries are keyed by the CPU object and dropped once it is gone, so a freed
// mesh never aliases a new one at the same address. Internal to engine/render; needs the GL
// context current for every call, the destructor included.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

class GpuCache {
public:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
    };

    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    const GpuMesh& MeshFor(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    // Frees what belongs to CPU objects that no longer exist.
    void Sweep();
    void ReleaseAll();

    // Anisotropic filtering of smooth (mipmapped) textures, at most the driver's limit; 1 is plain
    // trilinear filtering. Applies to the textures already uploaded too.
    void SetAnisotropy(float wanted);
    float anisotropy() const { return anisotropyUsed; }

    std::size_t meshCount() const { return meshes.size(); }
    std::size_t textureCount() const { return textures.size(); }

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> source;
        std::uint64_t version = 0;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> source;
        std::uint64_t version = 0;
        GLuint id = 0;
        bool smooth = false;
    };
    static void Upload(const Mesh& mesh, GpuMesh& gpu);
    void Upload(const Texture& texture, GLuint id);
    static void Free(GpuMesh& gpu);

    std::unordered_map<const Mesh*, MeshEntry> meshes;
    std::unordered_map<const Texture*, TextureEntry> textures;
    float maxAnisotropy = 1.0f;   // what the driver allows
    float anisotropyUsed = 1.0f;  // what textures are filtered with
};

}  // namespace engine
