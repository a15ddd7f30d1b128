/*
 * Turns CPU meshes and textures into GL objects on demand and hands back the cached ones while
 * nothing has changed. A lookup finds the entry by the object's address, checks its weak pointer
 * and version, and uploads again into the same GL names when either differs. Because entries hold
 * weak pointers, the cache never keeps a mesh or texture alive; Sweep frees the GL objects of
 * those that have died. The anisotropy level is shared: SetAnisotropy applies it to existing
 * smooth textures, and later uploads read it.
 */
#include "engine/render/GpuCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

GpuCache::GpuCache() {
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        // Stays at 1 if the query writes nothing, and the max below keeps the limit from dropping
        // under 1, which std::clamp in SetAnisotropy needs as its lower bound.
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        maxAnisotropy = std::max(most, 1.0f);
    }
}

// With a driver limit of 8, a request for 16 gives 8 and a request for 0 gives 1. An unchanged
// result returns before any GL binding is touched.
void GpuCache::SetAnisotropy(float wanted) {
    const float used = std::clamp(wanted, 1.0f, maxAnisotropy);
    if (used == anisotropyUsed) return;
    anisotropyUsed = used;
    if (maxAnisotropy <= 1.0f) return;
    for (auto& [key, e] : textures) {
        // Uses the flag recorded at upload, since the CPU texture may already be gone.
        if (!e.smooth) continue;
        glBindTexture(GL_TEXTURE_2D, e.id);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropyUsed);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

GpuCache::~GpuCache() { ReleaseAll(); }

void GpuCache::ReleaseAll() {
    for (auto& [key, e] : meshes) Free(e.gpu);
    meshes.clear();
    for (auto& [key, e] : textures) glDeleteTextures(1, &e.id);
    textures.clear();
}

void GpuCache::Free(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ebo) glDeleteBuffers(1, &gpu.ebo);
    // Zeroed names make the next Upload generate new ones.
    gpu = {};
}

// Existing names are reused: glBufferData replaces the whole storage, so a new version may have a
// different vertex or index count.
void GpuCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
    }
    // Interleaved position, normal, uv: 8 floats a vertex. Missing normals or uvs read as zero.
    const std::size_t n = mesh.positions.size();
    std::vector<float> data(n * 8, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &data[i * 8];
        std::memcpy(v, &mesh.positions[i], sizeof(float) * 3);
        if (i < mesh.normals.size()) std::memcpy(v + 3, &mesh.normals[i], sizeof(float) * 3);
        if (i < mesh.uvs.size()) std::memcpy(v + 6, &mesh.uvs[i], sizeof(float) * 2);
    }
    // Indices that point past the vertices would read outside the buffer: drop their triangles.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    // An incomplete last triangle is ignored: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        if (mesh.indices[i] < n && mesh.indices[i + 1] < n && mesh.indices[i + 2] < n) {
            indices.insert(indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
        }
    }
    // The vertex array records the element buffer binding, so it must be bound before the index
    // buffer is.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    // Counts only the kept indices: 6 with one bad triangle give 3.
    gpu.indexCount = static_cast<GLsizei>(indices.size());
}

// The mesh must not be null. The returned reference survives later insertions, but not the removal
// of its entry by Sweep or ReleaseAll.
const GpuCache::GpuMesh& GpuCache::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    MeshEntry& e = meshes[mesh.get()];
    // A new entry has an expired source, so first use uploads. A new mesh at a freed one's address
    // also fails the source test, even if the version numbers agree.
    if (e.source.expired() || e.source.lock() != mesh || !e.gpu.vao || e.version != mesh->version()) {
        e.source = mesh;
        e.version = mesh->version();
        Upload(*mesh, e.gpu);
    }
    return e.gpu;
}

void GpuCache::Upload(const Texture& t, GLuint id) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A 2 x 3 picture must hold exactly 24 bytes; otherwise the row copy could read past the
    // pixels, so a single magenta texel is uploaded instead.
    const bool valid = t.width > 0 && t.height > 0 &&
                       t.pixels.size() == static_cast<std::size_t>(t.width) * t.height * 4;
    if (valid) {
        // Rows go bottom first so that v = 0 is the bottom of the picture.
        const std::size_t row = static_cast<std::size_t>(t.width) * 4;
        std::vector<std::uint8_t> flipped(t.pixels.size());
        for (int y = 0; y < t.height; ++y) {
            std::memcpy(&flipped[static_cast<std::size_t>(t.height - 1 - y) * row], &t.pixels[y * row], row);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    } else {
        const std::uint8_t magenta[4] = {255, 0, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
    }
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.smooth) {
        // Needs level 0 in place, and the mipmap filter below needs the full chain.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (maxAnisotropy > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropyUsed);
    } else {
        // No mipmaps are made here, and GL's default minifying filter would require them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
}

// Wrap and filter settings are read only during an upload. A hit binds nothing, while an upload
// leaves the texture bound, so callers must bind the returned name themselves.
GLuint GpuCache::TextureFor(const std::shared_ptr<Texture>& texture) {
    TextureEntry& e = textures[texture.get()];
    if (e.source.expired() || e.source.lock() != texture || !e.id || e.version != texture->version()) {
        if (!e.id) glGenTextures(1, &e.id);
        e.source = texture;
        e.version = texture->version();
        e.smooth = texture->smooth;
        Upload(*texture, e.id);
    }
    return e.id;
}

void GpuCache::Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.source.expired()) {
            // The entry holds the only record of these names, so they are freed before it is
            // erased; erase then yields the next entry.
            Free(it->second.gpu);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
