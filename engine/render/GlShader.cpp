/*
 * Compiles a vertex and a fragment shader, links them into one program and writes its uniforms
 * through a cache of locations. Build must succeed first, and Use must make the program current
 * before a Set, since glUniform calls act on the current program.
 */
#include "engine/render/GlShader.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

// A shader's or a program's info log: the two differ only in the GL calls that read it.
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char is allocated, so an object with no log yields an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

// Returns 0 on failure, with the log copied into `error` before the shader that holds it is
// deleted.
GLuint Compile(GLenum kind, const char* source, const char* name, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader: " + InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlShader::~GlShader() { Release(); }

void GlShader::Release() {
    if (program) glDeleteProgram(program);
    program = 0;
    locations.clear();
}

bool GlShader::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    // A rebuild drops the old program together with its cached locations, which need not hold for
    // the new one.
    Release();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    error = std::string(name) + " program: " + InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    Release();
    return false;
}

GLint GlShader::Location(const char* uniform) {
    auto it = locations.find(uniform);
    if (it != locations.end()) return it->second;
    const GLint at = glGetUniformLocation(program, uniform);
    // A name the program lacks is cached as -1, and GL ignores writes to that location.
    locations.emplace(uniform, at);
    return at;
}

void GlShader::Set(const char* uniform, const glm::mat3& m) {
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

void GlShader::Set(const char* uniform, const glm::mat4& m) {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine
