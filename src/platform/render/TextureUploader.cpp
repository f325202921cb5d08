#include "platform/render/TextureUploader.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/render/Gl.h"
#include "platform/render/Texture.h"
#include "platform/util/Log.h"

namespace platform {
namespace {

struct Loan {
    void* drawing = nullptr;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool failed = false;
};

struct Loans {
    std::mutex mutex;  // held for a whole upload: a context is never taken back mid-way
    std::vector<Loan> loans;
    Loan* find(void* drawing) {
        for (Loan& l : loans)
            if (drawing && l.drawing == drawing) return &l;
        return nullptr;
    }
};

Loans& loans() {
    static Loans l;
    return l;
}

}  // namespace

bool TextureUploader::attach(void* drawing, SDL_Window* window, void* context) {
    Loans& all = loans();
    std::lock_guard lock(all.mutex);
    if (!drawing || !window || !context || all.find(drawing)) return false;
    all.loans.push_back(Loan{drawing, window, context, false});
    return true;
}

void TextureUploader::detach(void* context) {
    Loans& all = loans();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.loans, [context](const Loan& l) { return l.context == context; });
}

void* TextureUploader::currentDrawingContext() { return SDL_GL_GetCurrentContext(); }

bool TextureUploader::available(void* drawing) {
    Loans& all = loans();
    std::lock_guard lock(all.mutex);
    const Loan* l = all.find(drawing);
    return l && !l->failed;
}

std::uint32_t TextureUploader::createGpuCopy(Texture& texture) {
    Texture* root = texture.root();
    const auto& px = root->pixels();
    const int w = root->pixelWidth(), h = root->pixelHeight();
    if (w <= 0 || h <= 0 || px.size() < std::size_t(w) * h * 4) return 0;
    GLuint id = gl::createTexture();
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    if (root->mipMapped) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = root->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    root->setGpu(id, &gl::deleteTexture);
    root->releasePixels();
    root->markUploaded();
    return id;
}

int TextureUploader::upload(void* drawing, const std::vector<std::shared_ptr<Texture>>& textures) {
    Loans& all = loans();
    std::lock_guard lock(all.mutex);
    Loan* loan = all.find(drawing);
    if (!loan || loan->failed) return 0;
    std::vector<Texture*> roots;
    for (const auto& t : textures) {
        Texture* root = t ? t->root() : nullptr;
        if (!root || root->gpuId() || root->pixels().empty()) continue;
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    if (roots.empty()) return 0;
    if (SDL_GL_MakeCurrent(loan->window, static_cast<SDL_GLContext>(loan->context)) != 0) {
        // Once is enough to know: this window's pictures go up at first draw from now on.
        loan->failed = true;
        Log::write(std::string("Textures go up at first draw: the loading context cannot be used: ") +
                   SDL_GetError());
        SDL_TLSCleanup();
        return 0;
    }
    int done = 0;
    for (Texture* root : roots)
        if (createGpuCopy(*root)) ++done;
    // Complete before the drawing context binds them.
    glFinish();
    gl::checkErrors("texture upload");
    SDL_GL_MakeCurrent(nullptr, nullptr);
    // SDL keeps its current context per thread in storage of its own, which a thread
    // SDL did not start never gives back.
    SDL_TLSCleanup();
    return done;
}

}  // namespace platform
