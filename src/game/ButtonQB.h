#pragma once
// A button from art configured by an element of config/ui.xml: its label is a
// locale id, drawn like a configured text field; pressed scale and disabled opacity.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/controls/Button.h"
#include "platform/display/Filter.h"

class ButtonQB : public platform::Button {
public:
    ButtonQB(std::shared_ptr<platform::Texture> up, pugi::xml_node element = {},
             std::shared_ptr<platform::Texture> down = nullptr);

    std::string localeId;

    // The label's filter; none without a label (and setting one then does nothing).
    std::shared_ptr<platform::Filter> filterText() const;
    void setFilterText(std::shared_ptr<platform::Filter> filter);

    void dispose() override;

private:
    ButtonQB(std::shared_ptr<platform::Texture> up, pugi::xml_node element, std::shared_ptr<platform::Texture> down,
             std::string localeId);
};
