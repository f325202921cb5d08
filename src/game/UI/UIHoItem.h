#pragma once
// One entry of the hidden-object list: a kind's translated name (with the number still
// to find), dimmed once the kind is done, in the hidden colour while it has a hidden or
// inactive object left.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"

class TextFieldQB;

class UIHoItem : public platform::DisplayObjectContainer {
public:
    static constexpr float FOUND_ALPHA = 0.4f;

    // Holds the movie as its only child.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& movie);
    void setText(const std::string& text);
    std::string text() const;
    const std::string& kind() const { return kind_; }
    void setKind(const std::string& kind) { kind_ = kind; }
    void setDefaultState();
    void setFoundState();
    void colorizeNormal();
    void colorizeHidden();

    const std::shared_ptr<platform::DisplayObjectContainer>& movie() const { return movie_; }
    std::uint32_t defColor() const { return defColor_; }
    std::uint32_t color() const;

private:
    std::shared_ptr<platform::DisplayObjectContainer> movie_;
    std::shared_ptr<TextFieldQB> tfName_;
    std::shared_ptr<platform::DisplayObject> dobjStrike_;
    std::string kind_;
    std::uint32_t defColor_ = 0xFFFFFF;
};
