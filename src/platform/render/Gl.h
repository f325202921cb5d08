#pragma once
// Small OpenGL helpers shared by the renderer: error checks, shader programs and
// the bookkeeping of the GPU textures the renderer made (for leak tests).
#include <epoxy/gl.h>

#include <cstdint>
#include <string>

namespace platform::gl {

// Logs and clears pending GL errors; true when there were none.
bool checkErrors(const char* where);

class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const char* vertexSource, const char* fragmentSource, const char* name);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;

    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const;
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

// GPU textures made through these calls are counted (for leak tests). A texture belongs
// to `owner`, the drawing context of its share group (null: the current context).
GLuint createTexture(void* owner = nullptr);
// From any thread: freed at once where `owner` is current, otherwise left for that
// context's thread (deletePendingTextures at its next frame).
void releaseTexture(std::uint32_t id, void* owner);
// releaseTexture for a texture of the current context.
void deleteTexture(std::uint32_t id);
// With `owner` current: frees what other threads let go of; how many.
int deletePendingTextures(void* owner);
// `owner` is gone and its textures with it: nothing of it is freed any more.
void forgetTextures(void* owner);
long liveTextureCount();
long pendingTextureCount();
// Linear sampling clamped at the edges, for the bound 2D texture: how our pictures and
// off-screen targets are sampled.
void setLinearClamped();

}  // namespace platform::gl
