#include "platform/render/Gl.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "platform/util/Log.h"

namespace platform::gl {
namespace {

// Textures are made on the drawing thread and, for pictures loaded in the background,
// on the loading thread (see TextureUploader).
struct LiveTextures {
    std::mutex mutex;
    std::unordered_set<std::uint32_t> ids;
};

LiveTextures& liveTextures() {
    static LiveTextures live;
    return live;
}

GLuint compile(GLenum type, const char* source, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Log::write(std::string("Shader ") + name + " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool checkErrors(const char* where) {
    bool clean = true;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        Log::write(std::string("GL error 0x") + [&] {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%04X", e);
            return std::string(buf);
        }() + " at " + where);
        clean = false;
    }
    return clean;
}

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource, const char* name) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // The vertex layout is fixed for every program of the renderer.
    glBindAttribLocation(p, 0, "aPos");
    glBindAttribLocation(p, 1, "aUv");
    glBindAttribLocation(p, 2, "aColor");
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        Log::write(std::string("Shader program ") + name + " does not link: " + log);
        glDeleteProgram(p);
        return;
    }
    id_ = p;
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

GLint ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

GLuint createTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id) {
        std::lock_guard lock(liveTextures().mutex);
        liveTextures().ids.insert(id);
    }
    return id;
}

void setLinearClamped() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void deleteTexture(std::uint32_t id) {
    // A texture of a context that is gone was freed with it; GL must not be called then.
    // Without a current context (the window already closed) there is nothing to free.
    bool known = false;
    {
        std::lock_guard lock(liveTextures().mutex);
        known = liveTextures().ids.erase(id) > 0;
    }
    if (known && SDL_GL_GetCurrentContext()) {
        GLuint t = id;
        glDeleteTextures(1, &t);
    }
}

long liveTextureCount() {
    std::lock_guard lock(liveTextures().mutex);
    return long(liveTextures().ids.size());
}

}  // namespace platform::gl
