#pragma once
// Pictures of each step for qf-libview, drawn by the game's renderer into an
// off-screen picture: the symbol in its own space, framed by its bounds.
#include <memory>
#include <string>

namespace platform {
class Application;
class DisplayObject;
class Renderer;
}  // namespace platform

namespace qflibview {

class StepPictures {
public:
    StepPictures();
    ~StepPictures();
    // A hidden window for the GL context; false with a reason when none can be made.
    bool open(std::string& error);
    bool write(const platform::DisplayObject& root, const std::string& path, std::string& error);

private:
    std::unique_ptr<platform::Application> app_;
    std::unique_ptr<platform::Renderer> renderer_;
};

}  // namespace qflibview
