#include "platform/render/TextureUploader.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>

#include "platform/render/Gl.h"
#include "platform/render/Texture.h"
#include "platform/util/Log.h"

namespace platform {

// Shared by the drawing thread (attach, detach) and the loading thread (batches): the
// mutex guards the list and the flags only, never an upload, so that nothing the
// drawing thread asks of it waits for pictures being copied.
struct TextureUploader::Loan {
    void* drawing = nullptr;
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool failed = false;
    bool busy = false;  // a batch has it
};

namespace {

using Loan = TextureUploader::Loan;

// Rows per copy on the loading thread: about a megabyte of a wide atlas.
constexpr int kStripRows = 128;

struct Loans {
    std::mutex mutex;
    std::condition_variable freed;
    std::list<Loan> loans;  // a batch holds a pointer into it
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
    all.loans.push_back(Loan{drawing, window, context, false, false});
    return true;
}

void TextureUploader::detach(void* context) {
    Loans& all = loans();
    std::unique_lock lock(all.mutex);
    all.freed.wait(lock, [&] {
        for (const Loan& l : all.loans)
            if (l.context == context && l.busy) return false;
        return true;
    });
    std::erase_if(all.loans, [context](const Loan& l) { return l.context == context; });
}

void* TextureUploader::currentDrawingContext() { return SDL_GL_GetCurrentContext(); }

bool TextureUploader::available(void* drawing) {
    Loans& all = loans();
    std::lock_guard lock(all.mutex);
    const Loan* l = all.find(drawing);
    return l && !l->failed;
}

TextureUploader::Batch::Batch(void* drawing) {
    Loans& all = loans();
    std::unique_lock lock(all.mutex);
    all.freed.wait(lock, [&] {
        Loan* l = all.find(drawing);
        return !l || !l->busy;
    });
    Loan* l = all.find(drawing);
    if (!l || l->failed) return;
    l->busy = true;
    loan_ = l;
}

TextureUploader::Batch::~Batch() {
    if (!loan_) return;
    finish();
    if (current_) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        // SDL keeps its current context per thread in storage of its own, which a thread
        // SDL did not start never gives back.
        SDL_TLSCleanup();
    }
    Loans& all = loans();
    {
        std::lock_guard lock(all.mutex);
        loan_->busy = false;
    }
    all.freed.notify_all();
}

int TextureUploader::Batch::add(const std::vector<std::shared_ptr<Texture>>& textures) {
    if (!loan_ || loan_->failed) return 0;
    std::vector<Texture*> roots;
    for (const auto& t : textures) {
        Texture* root = t ? t->root() : nullptr;
        if (!root || root->gpuId() || root->pixels().empty()) continue;
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    if (roots.empty()) return 0;
    if (!current_) {
        if (SDL_GL_MakeCurrent(loan_->window, static_cast<SDL_GLContext>(loan_->context)) != 0) {
            // Once is enough to know: this window's pictures go up at first draw from now on.
            {
                std::lock_guard lock(loans().mutex);
                loan_->failed = true;
            }
            Log::write(std::string("Textures go up at first draw: the loading context cannot be used: ") +
                       SDL_GetError());
            SDL_TLSCleanup();
            return 0;
        }
        current_ = true;
    }
    int done = 0;
    for (Texture* root : roots)
        if (createGpuCopy(*root, loan_->drawing, kStripRows)) ++done;
    unfinished_ = unfinished_ || done > 0;
    return done;
}

void TextureUploader::Batch::finish() {
    if (!current_ || !unfinished_) return;
    // Complete before the drawing context binds them.
    glFinish();
    gl::checkErrors("texture upload");
    unfinished_ = false;
}

int TextureUploader::upload(void* drawing, const std::vector<std::shared_ptr<Texture>>& textures) {
    Batch batch(drawing);
    return batch.add(textures);
}

std::uint32_t TextureUploader::createGpuCopy(Texture& texture, void* owner, int stripRows) {
    Texture* root = texture.root();
    const auto& px = root->pixels();
    const int w = root->pixelWidth(), h = root->pixelHeight();
    if (w <= 0 || h <= 0 || px.size() < std::size_t(w) * h * 4) return 0;
    GLuint id = gl::createTexture(owner);
    if (!owner) owner = SDL_GL_GetCurrentContext();
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (stripRows <= 0 || stripRows >= h) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (int y = 0; y < h; y += stripRows)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, std::min(stripRows, h - y), GL_RGBA, GL_UNSIGNED_BYTE,
                            px.data() + std::size_t(y) * w * 4);
    }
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
    root->setGpu(id, &gl::releaseTexture, owner);
    root->releasePixels();
    root->markUploaded();
    return id;
}

}  // namespace platform
