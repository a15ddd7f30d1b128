#pragma once
// A linked GLSL program with its uniform locations looked up once. Internal to engine/render.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with the compiler's or linker's log in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { glUseProgram(program); }
    void Release();

    // `uniform` must be a string literal (or otherwise outlive the program): see `locations`.
    GLint Location(const char* uniform);
    void Set(const char* uniform, int value) { glUniform1i(Location(uniform), value); }
    void Set(const char* uniform, float value) { glUniform1f(Location(uniform), value); }
    void Set(const char* uniform, const glm::vec2& v) { glUniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, const glm::vec3& v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, const glm::vec4& v) { glUniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
    void Set(const char* uniform, const glm::mat3& m);
    void Set(const char* uniform, const glm::mat4& m);

private:
    GLuint program = 0;
    // Keyed by the name's address: callers pass string literals, and hashing the pointer keeps
    // a few thousand uniform writes a frame free of string building.
    std::unordered_map<const char*, GLint> locations;
};

}  // namespace engine
