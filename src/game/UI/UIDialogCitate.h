#pragma once
// One answer button of the dialogue screen ("i_dialogue_button_N" with its label
// "i_txt_dialogue_button_N"), bound to one answer. Any touch that ends on the visible
// button of an answer not said yet sends ON_SELECT; the screen decides the rest.
#include <memory>
#include <string>

#include "platform/events/EventDispatcher.h"

class Citate;
class TextFieldQB;
namespace platform {
class DisplayObjectContainer;
}

class UIDialogCitate : public platform::EventDispatcher, public std::enable_shared_from_this<UIDialogCitate> {
public:
    static inline const std::string ON_SELECT = "ON_SELECT";

    // The button (none when the layout lacks it) and the name of its label container.
    UIDialogCitate(std::shared_ptr<platform::DisplayObjectContainer> button, std::string tfName);

    // The label; the button is visible and touchable exactly when it is not empty.
    void setText(const std::string& text);
    // Binds the answer and the button, listens for touches on the button and shows the
    // translated label of the answer.
    void initialize(std::shared_ptr<Citate> citate, std::shared_ptr<platform::DisplayObjectContainer> button);
    // Empties the label and lets go of every listener.
    void clear();

    const std::shared_ptr<platform::DisplayObjectContainer>& button() const { return button_; }
    const std::string& tfName() const { return tfName_; }
    const std::shared_ptr<Citate>& citate() const { return citate_; }
    const std::string& text() const { return text_; }

private:
    void listen();
    void stopListening();

    std::shared_ptr<platform::DisplayObjectContainer> button_;
    std::string tfName_;
    std::shared_ptr<Citate> citate_;
    std::string text_;
    platform::ListenerId touchListener_ = 0;
};
