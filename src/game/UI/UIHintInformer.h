#pragma once
// The hint popup: shown with a text when a hint has nothing to point at. A plain object;
// its popup container is the display object.
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
}
class TextFieldQB;

class UIHintInformer {
public:
    void init(const std::shared_ptr<platform::DisplayObjectContainer>& popup);
    void show(const std::string& text);
    void hide();
    bool visible() const;
    const std::shared_ptr<platform::DisplayObjectContainer>& movie() const { return movie_; }
    void setMovie(std::shared_ptr<platform::DisplayObjectContainer> movie) { movie_ = std::move(movie); }

private:
    std::shared_ptr<platform::DisplayObjectContainer> movie_;
    std::shared_ptr<TextFieldQB> tf_;
};
