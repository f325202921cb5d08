#include "LibviewRender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/app/Application.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"

using namespace platform;

namespace qflibview {
namespace {

struct Canvas {
    int width = 0, height = 0;
    float originX = 0, originY = 0;  // root-space point at pixel (0, 0)
    std::vector<float> premul;
};

void drawImage(Canvas& c, const Image& img, const Matrix& toRoot, float alpha) {
    const auto& tex = img.texture();
    if (!tex || tex->pixels().empty()) return;
    Rect dr = img.drawRect();
    if (dr.isEmpty()) return;
    Matrix toCanvas = toRoot.concat(Matrix::translation(-c.originX, -c.originY));
    Rect box = toCanvas.transformRect(dr);
    Matrix back = toCanvas.inverted();
    Rect region = tex->regionInRoot();
    float s = tex->scale();
    int pw = tex->pixelWidth(), ph = tex->pixelHeight();
    const auto& px = tex->pixels();
    std::uint32_t tint = img.color();
    float tr = ((tint >> 16) & 255) / 255.0f, tg = ((tint >> 8) & 255) / 255.0f, tb = (tint & 255) / 255.0f;
    int x0 = std::max(0, int(std::floor(box.x))), y0 = std::max(0, int(std::floor(box.y)));
    int x1 = std::min(c.width, int(std::ceil(box.right()))), y1 = std::min(c.height, int(std::ceil(box.bottom())));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Point p = back.transformPoint(x + 0.5f, y + 0.5f);
            if (p.x < dr.x || p.y < dr.y || p.x >= dr.right() || p.y >= dr.bottom()) continue;
            int tx = int((region.x + p.x - dr.x) * s), ty = int((region.y + p.y - dr.y) * s);
            if (tx < 0 || ty < 0 || tx >= pw || ty >= ph) continue;
            const std::uint8_t* t = &px[(std::size_t(ty) * pw + tx) * 4];
            float a = t[3] / 255.0f * alpha;
            float* d = &c.premul[(std::size_t(y) * c.width + x) * 4];
            d[0] = t[0] / 255.0f * tr * alpha + d[0] * (1 - a);
            d[1] = t[1] / 255.0f * tg * alpha + d[1] * (1 - a);
            d[2] = t[2] / 255.0f * tb * alpha + d[2] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        }
}

void drawTree(Canvas& c, const DisplayObject& d, const Matrix& toRoot, float alpha) {
    if (!d.visible()) return;
    alpha *= d.alpha();
    if (alpha <= 0) return;
    if (const auto* img = dynamic_cast<const Image*>(&d)) drawImage(c, *img, toRoot, alpha);
    if (const auto* cont = dynamic_cast<const DisplayObjectContainer*>(&d))
        for (const auto& child : cont->children()) drawTree(c, *child, child->transformationMatrix().concat(toRoot), alpha);
}

}  // namespace

bool Renderer::renderToPng(DisplayObject& root, const std::string& path, std::string& error) {
    Rect b = root.getBounds(&root);
    Canvas c;
    c.originX = std::floor(b.x) - 2;
    c.originY = std::floor(b.y) - 2;
    c.width = std::clamp(int(std::ceil(b.right()) - c.originX) + 2, 1, 4096);
    c.height = std::clamp(int(std::ceil(b.bottom()) - c.originY) + 2, 1, 4096);
    c.premul.assign(std::size_t(c.width) * c.height * 4, 0.0f);
    // The root's own transform is left out: the picture shows the symbol in its own space.
    drawTree(c, root, Matrix::identity(), 1.0f / std::max(root.alpha(), 1e-6f));
    PixelImage out;
    out.width = c.width;
    out.height = c.height;
    out.rgba.resize(c.premul.size());
    for (std::size_t i = 0; i < c.premul.size(); i += 4) {
        float a = std::clamp(c.premul[i + 3], 0.0f, 1.0f);
        for (int k = 0; k < 3; ++k)
            out.rgba[i + k] = std::uint8_t(std::lround(std::clamp(a > 0 ? c.premul[i + k] / a : 0.0f, 0.0f, 1.0f) * 255));
        out.rgba[i + 3] = std::uint8_t(std::lround(a * 255));
    }
    if (!Application::writePng(path, out)) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

}  // namespace qflibview
