#include "UI/UIShopControl.h"

#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Utils.h"
#include "platform/anim/Library.h"
#include "platform/display/DisplayObjectContainer.h"
#include "utils/LibraryParser.h"

const std::shared_ptr<UIShopControl>& UIShopControl::instance() {
    static const std::shared_ptr<UIShopControl> shop = std::make_shared<UIShopControl>();
    return shop;
}

void UIShopControl::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& container) {
    container_ = container;
}

void UIShopControl::show() {
    if (container_) container_->setVisible(true);
}

void UIShopControl::hide() {
    if (container_) container_->setVisible(false);
    EventManager::instance().fireActionWithType("update_skin");
}

bool UIShopControl::visible() const { return container_ && container_->visible(); }

std::shared_ptr<platform::DisplayObject> UIShopControl::getCatFace(const std::string& faceName) const {
    const auto& library = EngineVars::interfaceLibrary;
    if (!library || !library->hasSymbol("mc_cat_face_and_cloth")) return nullptr;
    auto face = LibraryParser::parseGraphicsMovie(library, nullptr, EngineVars::interfaceJuggler,
                                                  "mc_cat_face_and_cloth", true);
    // Only the asked face of the faces container shows.
    if (auto* faces = dynamic_cast<platform::DisplayObjectContainer*>(Utils::findByName(face.get(), "i_faces").get()))
        for (int i = 0; i < faces->numChildren(); ++i) faces->getChildAt(i)->setVisible(faces->getChildAt(i)->name() == faceName);
    return face;
}
