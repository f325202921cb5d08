#pragma once
// What the controller asks of the HUD's hidden-object list.
#include <string>

class IUIHOBottomMenu {
public:
    virtual ~IUIHOBottomMenu() = default;

    virtual void itemFound(const std::string& itemId) = 0;
    // Redraws that object's entry.
    virtual void setItemActiveInactive(const std::string& itemId) = 0;
};
