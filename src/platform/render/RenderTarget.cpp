/*
 * Allocates a colour texture and a depth-stencil buffer, joins them in a framebuffer and starts it
 * fully transparent. The colour texture belongs to the target until adoptAsTexture or handTo
 * passes it to a texture root; the framebuffer and depth-stencil buffer stay with the target.
 * read() copies the pixels back to the CPU and undoes the premultiplied alpha.
 */
#include "platform/render/RenderTarget.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/util/Log.h"

namespace platform::gpu {

RenderTarget::RenderTarget(int pixelWidth, int pixelHeight)
    : width_(std::max(1, pixelWidth)), height_(std::max(1, pixelHeight)) {
    // Made in the middle of drawing (filters make theirs on demand): the caller's
    // framebuffer, viewport and scissor must survive.
    GLint previous = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    color_ = gl::createTexture();
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::setLinearClamped();
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::write("Render target " + std::to_string(width_) + "x" + std::to_string(height_) +
                   " is incomplete (status " + std::to_string(status) + ")");
        // A zero fbo_ is what valid() and read() test for failure; the colour texture and the
        // renderbuffer are left for the destructor.
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
    } else {
        // glClear obeys the scissor box and the stencil mask. A caller's clip left on would leave
        // undefined texels outside it, as glTexImage2D was given no data.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

RenderTarget::~RenderTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    // After a hand-over the texture root frees the colour texture, so deleting it here too would
    // free it twice.
    if (ownsColor_ && color_) gl::deleteTexture(color_);
}

std::shared_ptr<Texture> RenderTarget::adoptAsTexture(float scale) {
    auto t = Texture::fromPixels(width_, height_, {}, scale);
    t->setGpu(color_, &gl::releaseTexture, SDL_GL_GetCurrentContext());
    ownsColor_ = false;
    return t;
}

void RenderTarget::handTo(Texture& root) {
    root.setGpu(color_, &gl::releaseTexture, SDL_GL_GetCurrentContext());
    ownsColor_ = false;
}

PixelImage RenderTarget::read(bool opaque) const {
    PixelImage img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(std::size_t(width_) * height_ * 4);
    // Without a framebuffer the result is a zero-filled picture of the full size, even with
    // `opaque`.
    if (!fbo_) return img;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (opaque) {
        for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        return img;
    }
    // Stored premultiplied; pictures on disk are straight.
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        unsigned a = img.rgba[i + 3];
        // Alpha 0 would divide by zero, and at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // A colour above its alpha would pass 255, hence the min.
        for (int k = 0; k < 3; ++k) img.rgba[i + k] = std::uint8_t(std::min(255u, (img.rgba[i + k] * 255u + a / 2) / a));
    }
    return img;
}

}  // namespace platform::gpu
