#pragma once
// Pictures of each step for qf-libview: the symbol's visible images composited on the
// CPU (nearest texel, premultiplied source-over), framed by the symbol's bounds.
// A preview of what the layers do, not a stand-in for the game's renderer.
#include <string>

namespace platform {
class DisplayObject;
}

namespace qflibview {

class Renderer {
public:
    bool open(std::string& /*error*/) { return true; }
    bool renderToPng(platform::DisplayObject& root, const std::string& path, std::string& error);
};

}  // namespace qflibview
