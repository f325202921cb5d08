#include "platform/render/Gl.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/util/Log.h"

namespace platform::gl {
namespace {

// Textures are made on the drawing thread and, for pictures loaded in the background,
// on the loading thread (see TextureUploader); the last holder of a picture may be any
// thread. Each is kept under the context it belongs to (its share group's drawing
// context): ids repeat between windows that share nothing.
struct LiveTextures {
    std::mutex mutex;
    std::set<std::pair<void*, std::uint32_t>> ids;
    std::vector<std::pair<void*, std::uint32_t>> pending;  // let go of away from their context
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

GLuint createTexture(void* owner) {
    if (!owner) owner = SDL_GL_GetCurrentContext();
    GLuint id = 0;
    glGenTextures(1, &id);
    if (id) {
        std::lock_guard lock(liveTextures().mutex);
        liveTextures().ids.insert({owner, id});
    }
    return id;
}

void setLinearClamped() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void releaseTexture(std::uint32_t id, void* owner) {
    LiveTextures& live = liveTextures();
    {
        std::lock_guard lock(live.mutex);
        // A texture of a context that is gone was freed with it (see forgetTextures).
        if (!live.ids.count({owner, id})) return;
        if (SDL_GL_GetCurrentContext() != owner) {
            // Another thread (a background load letting go of a picture it uploaded) or
            // another window: GL cannot free it from here, its own thread does.
            live.pending.emplace_back(owner, id);
            return;
        }
        live.ids.erase({owner, id});
    }
    GLuint t = id;
    glDeleteTextures(1, &t);
}

void deleteTexture(std::uint32_t id) { releaseTexture(id, SDL_GL_GetCurrentContext()); }

int deletePendingTextures(void* owner) {
    std::vector<GLuint> ids;
    {
        LiveTextures& live = liveTextures();
        std::lock_guard lock(live.mutex);
        if (live.pending.empty()) return 0;
        std::erase_if(live.pending, [&](const std::pair<void*, std::uint32_t>& p) {
            if (p.first != owner) return false;
            if (live.ids.erase(p)) ids.push_back(p.second);
            return true;
        });
    }
    if (!ids.empty()) glDeleteTextures(GLsizei(ids.size()), ids.data());
    return int(ids.size());
}

void forgetTextures(void* owner) {
    LiveTextures& live = liveTextures();
    std::lock_guard lock(live.mutex);
    std::erase_if(live.ids, [owner](const std::pair<void*, std::uint32_t>& p) { return p.first == owner; });
    std::erase_if(live.pending, [owner](const std::pair<void*, std::uint32_t>& p) { return p.first == owner; });
}

long liveTextureCount() {
    std::lock_guard lock(liveTextures().mutex);
    return long(liveTextures().ids.size());
}

long pendingTextureCount() {
    std::lock_guard lock(liveTextures().mutex);
    return long(liveTextures().pending.size());
}

}  // namespace platform::gl
