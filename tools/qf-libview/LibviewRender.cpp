#include "LibviewRender.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace qflibview {

StepPictures::StepPictures() = default;

StepPictures::~StepPictures() {
    // The renderer goes before its context.
    renderer_.reset();
    app_.reset();
}

bool StepPictures::open(std::string& error) {
    AppOptions options;
    options.headless = true;
    options.windowWidth = 64;
    options.windowHeight = 64;
    app_ = std::make_unique<Application>(options);
    if (!app_->open()) {
        app_.reset();
        error = "--png needs an OpenGL 3.3 context, and none could be made";
        return false;
    }
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->valid()) {
        error = "--png: the renderer could not start";
        return false;
    }
    return true;
}

bool StepPictures::write(const DisplayObject& root, const std::string& path, std::string& error) {
    Rect b = root.getBounds(&root);
    // Whole pixels around the bounds with a 2-pixel margin; the root's own transform is
    // left out, so the picture shows the symbol in its own space.
    float left = std::floor(b.x) - 2, top = std::floor(b.y) - 2;
    int width = std::clamp(int(std::ceil(b.right()) - left) + 2, 1, 4096);
    int height = std::clamp(int(std::ceil(b.bottom()) - top) + 2, 1, 4096);
    PixelImage picture =
        renderer_->renderToImage(root, Matrix::translation(-left, -top), width, height, 1, 0, false);
    if (picture.rgba.empty()) {
        error = "cannot draw the picture for \"" + path + "\"";
        return false;
    }
    if (!Application::writePng(path, picture)) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace qflibview
