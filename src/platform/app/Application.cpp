#include "platform/app/Application.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/render/Gl.h"
#include "platform/render/TextureUploader.h"
#include "platform/util/Heap.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"
#include "platform/util/RealTime.h"

namespace platform {
namespace {

std::string sdlKeyName(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('A' + (k - SDLK_a)));
    if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        std::string name = "F";
        name += std::to_string(1 + (k - SDLK_F1));
        return name;
    }
    switch (k) {
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_RETURN: case SDLK_KP_ENTER: return "Enter";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_BACKQUOTE: return "Backquote";
        case SDLK_AC_BACK: return "Back";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_TAB: return "Tab";
        default: return {};
    }
}

}  // namespace

void Application::pinGraphicsDrivers() {
    // SDL_Quit unloads the GL driver while it still owns memory, which leak checkers
    // then report against an unknown module; keeping the libraries mapped avoids that.
    for (const char* lib : {"libEGL.so.1", "libGL.so.1", "libGLX.so.0", "libEGL_mesa.so.0", "libglapi.so.0",
                            "libepoxy.so.0", "libgbm.so.1", "libGLdispatch.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE | RTLD_GLOBAL);
    // Whatever DRI driver the context brought in (another machine may use another one).
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

Application::Application(AppOptions options) : options_(std::move(options)) {
    screenshotDone_.assign(options_.screenshots.size(), false);
}

namespace {
// SDL counts the starts of each subsystem, so every application starts and stops its
// own: a second one (a test's own window) leaves the first one's window and context.
constexpr Uint32 kSdlSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
}  // namespace

Application::~Application() {
    // The mixer goes before SDL does.
    AudioDevice::shutdown();
    closeLoadingContext();
    if (glContext_) {
        // What the loading thread let go of last is freed while the context still is.
        if (gl::pendingTextureCount() > 0 && makeCurrent()) gl::deletePendingTextures(glContext_);
        SDL_GL_DeleteContext(glContext_);
        gl::forgetTextures(glContext_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(kSdlSubsystems);
}

bool Application::makeCurrent() const {
    return window_ && glContext_ && SDL_GL_MakeCurrent(window_, glContext_) == 0;
}

bool Application::open() {
    if (!options_.logFile.empty() && !Log::setFile(options_.logFile))
        Log::write("Cannot open the log file " + options_.logFile);
    if (options_.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    pinGraphicsDrivers();
    if (SDL_InitSubSystem(kSdlSubsystems) != 0) {
        Log::write(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    // Without a display SDL falls back to a driver that draws nowhere: a window asked for
    // would never be seen, so say so instead of running invisibly.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!options_.headless && !(asked && *asked) && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        Log::write("No display to open the window on (neither X11 nor Wayland answers); "
                   "run with --headless to play without a window");
        return false;
    }
    // Mouse and touch are kept apart: the shell merges them itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options_.headless) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow("Quenfell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.windowWidth, options_.windowHeight, flags);
    if (!window_) {
        Log::write(std::string("The window could not be opened: ") + SDL_GetError());
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        Log::write(std::string("No OpenGL 3.3 core context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    // Now the driver proper is loaded too.
    pinGraphicsDrivers();
    // Headless runs must not wait for a display refresh that never comes.
    SDL_GL_SetSwapInterval(options_.headless ? 0 : 1);
    Log::write(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    if (!options_.inputFile.empty()) {
        std::string error;
        script_ = InputScript::load(options_.inputFile, error);
        if (!script_) {
            Log::write("Bad input script " + options_.inputFile + ": " + error);
            return false;
        }
    }
    return true;
}

void Application::bringToFront() {
    if (!window_ || options_.headless) return;
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void Application::lendLoadingContext() {
    if (loadingContextTried_ || !makeCurrent()) return;
    loadingContextTried_ = true;
    // A context of its own for the loading thread, on a window nobody sees (two threads
    // may not draw into one surface), sharing the textures with the window's context.
    uploadWindow_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (uploadWindow_) {
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        uploadContext_ = SDL_GL_CreateContext(uploadWindow_);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    }
    if (uploadContext_) {
        // Making it current on the loading thread needs it current nowhere else.
        SDL_GL_MakeCurrent(nullptr, nullptr);
        if (!TextureUploader::attach(glContext_, uploadWindow_, uploadContext_)) closeLoadingContext();
    } else {
        Log::write(std::string("Textures go up at first draw: no loading context: ") + SDL_GetError());
        closeLoadingContext();
    }
    SDL_GL_MakeCurrent(window_, glContext_);
}

void Application::closeLoadingContext() {
    if (uploadContext_) {
        TextureUploader::detach(uploadContext_);
        SDL_GL_DeleteContext(uploadContext_);
        uploadContext_ = nullptr;
    }
    if (uploadWindow_) SDL_DestroyWindow(uploadWindow_);
    uploadWindow_ = nullptr;
}

int Application::drawableWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Application::drawableHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

StageFit Application::stageFit(float stageWidth, float stageHeight) const {
    return StageFit::compute(float(drawableWidth()), float(drawableHeight()), stageWidth, stageHeight);
}

void Application::fitStage(float stageWidth, float stageHeight) {
    windowToStage_ = [this, stageWidth, stageHeight](float& x, float& y) {
        // Window coordinates are in points; the fit is in drawable pixels.
        int ww = 0, wh = 0;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        float px = ww > 0 ? float(drawableWidth()) / float(ww) : 1.0f;
        float py = wh > 0 ? float(drawableHeight()) / float(wh) : 1.0f;
        Point p = stageFit(stageWidth, stageHeight).screenToStage(Point{x * px, y * py});
        x = p.x;
        y = p.y;
    };
}

void Application::pollEvents(AppDelegate& delegate) {
    auto toStage = [this](float& x, float& y) {
        if (windowToStage_) windowToStage_(x, y);
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent in;
        switch (ev.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) delegate.onLifecycle(LifecycleEvent::Activate);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) delegate.onLifecycle(LifecycleEvent::Deactivate);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also reports each finger as a mouse; the finger events carry it already.
                if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) break;
                in.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
                in.x = float(ev.button.x);
                in.y = float(ev.button.y);
                toStage(in.x, in.y);
                delegate.onInput(in);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                in.type = (ev.motion.state & SDL_BUTTON_LMASK) ? InputEvent::Type::PointerMove : InputEvent::Type::Hover;
                in.x = float(ev.motion.x);
                in.y = float(ev.motion.y);
                toStage(in.x, in.y);
                delegate.onInput(in);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touches that SDL made up from the mouse: the mouse events carry them already.
                if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                in.type = ev.type == SDL_FINGERDOWN   ? InputEvent::Type::PointerDown
                          : ev.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                    : InputEvent::Type::PointerMove;
                // Finger 0 is the mouse; touch fingers follow it.
                in.finger = 1 + int((ev.tfinger.fingerId % 9 + 9) % 9);
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                in.x = ev.tfinger.x * float(w);
                in.y = ev.tfinger.y * float(h);
                toStage(in.x, in.y);
                delegate.onInput(in);
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID || ev.wheel.y == 0) break;
                in.type = InputEvent::Type::Wheel;
                in.wheel = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                in.x = float(mx);
                in.y = float(my);
                toStage(in.x, in.y);
                delegate.onInput(in);
                break;
            }
            case SDL_TEXTINPUT:
                in.type = InputEvent::Type::Text;
                in.text = ev.text.text;
                if (!in.text.empty()) delegate.onInput(in);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (ev.key.repeat) break;
                in.type = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                in.key = sdlKeyName(ev.key.keysym.sym);
                if (!in.key.empty()) delegate.onInput(in);
                break;
            default:
                break;
        }
    }
}

PixelImage Application::readBackBuffer() const {
    PixelImage img;
    img.width = drawableWidth();
    img.height = drawableHeight();
    img.rgba.resize(std::size_t(img.width) * img.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL's rows run bottom-up.
    std::size_t row = std::size_t(img.width) * 4;
    for (int y = 0; y < img.height / 2; ++y)
        std::swap_ranges(img.rgba.begin() + y * row, img.rgba.begin() + (y + 1) * row,
                         img.rgba.begin() + (img.height - 1 - y) * row);
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

bool Application::writePng(const std::string& path, const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

void Application::takeScreenshots(bool lastFrame) {
    for (std::size_t i = 0; i < options_.screenshots.size(); ++i) {
        const auto& req = options_.screenshots[i];
        if (screenshotDone_[i]) continue;
        if (req.frame == frame_ || (lastFrame && req.frame < 0)) {
            PixelImage img = screenshotSource_ ? screenshotSource_() : readBackBuffer();
            if (writePng(req.file, img))
                Log::write("Screenshot of frame " + std::to_string(frame_) + " written to " + req.file);
            else
                Log::write("Screenshot " + req.file + " could not be written");
            screenshotDone_[i] = true;
        }
    }
}

int Application::run(AppDelegate& delegate) {
    if (!window_ && !open()) return 1;
    // A fixed step drives real time too, so timers on it repeat with the frames.
    const bool wasFixed = RealTime::fixedStep();
    RealTime::useFixedStep(options_.fixedDtMs > 0);
    delegate.onStart();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto minFrame = std::chrono::microseconds(16666);
    while (!quitRequested_) {
        auto frameStart = Clock::now();
        pollEvents(delegate);
        if (script_) {
            for (const auto& e : script_->eventsAt(frame_)) {
                if (e.type == InputEvent::Type::Quit) quitRequested_ = true;
                else delegate.onInput(e);
            }
        }
        double seconds = options_.fixedDtMs > 0 ? options_.fixedDtMs / 1000.0
                                                : std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        // A stall (a window drag, a slow disk) must not fast-forward every tween, lock
        // and timer by its whole length: play time lags behind instead.
        seconds = std::min(seconds, MAX_FRAME_SECONDS);
        // Background results (loaded assets, libraries) arrive between frames. A fixed-step
        // run waits for the work started so far, so that every run sees them on the same frame.
        if (options_.fixedDtMs > 0) BackgroundWorker::shared().waitIdle();
        MainThread::drain();
        if (options_.fixedDtMs > 0) RealTime::advanceFixedStep(options_.fixedDtMs);
        gl::deletePendingTextures(glContext_);
        delegate.onFrame(seconds);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth(), drawableHeight());
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        delegate.onRender();

        bool last_frame = quitRequested_ || (options_.frames > 0 && frame_ + 1 >= options_.frames);
        takeScreenshots(last_frame);
        SDL_GL_SwapWindow(window_);
        Heap::frameEnded();
        ++frame_;
        // Made once the first picture is up, in the time the first frame leaves, rather
        // than before the window shows anything; loads started earlier go up at first draw.
        if (frame_ == 1) lendLoadingContext();
        if (options_.frames > 0 && frame_ >= options_.frames) quitRequested_ = true;
        // Without vsync (headless or a driver that ignores it) keep to 60 frames a
        // second in real time; fixed-step runs go as fast as they can.
        if (options_.fixedDtMs <= 0) {
            auto spent = Clock::now() - frameStart;
            if (spent < minFrame && SDL_GL_GetSwapInterval() == 0) std::this_thread::sleep_for(minFrame - spent);
        }
    }
    delegate.onLifecycle(LifecycleEvent::Exiting);
    // Whoever runs next in this process (another run, a test) reads real time as before.
    RealTime::useFixedStep(wasFixed);
    return 0;
}

}  // namespace platform
