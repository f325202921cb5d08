/*
 * Walks a display tree and puts a cat face into each container whose name starts with PREFIX. The
 * chosen emotions are kept by full container name, so a script may set one before the container
 * exists; the next applySkin then picks it up.
 */
#include "Core/SkinFactory.h"

#include "Tracer.h"
#include "UI/UIShopControl.h"
#include "platform/display/DisplayObjectContainer.h"

const std::shared_ptr<SkinFactory>& SkinFactory::instance() {
    static const std::shared_ptr<SkinFactory> factory = std::make_shared<SkinFactory>();
    return factory;
}

// Finds the variable of a place or adds one with an empty value. The list shares the returned
// object, so setting its value changes what later walks read.
std::shared_ptr<GameVariable> SkinFactory::entry(const std::string& containerName) {
    auto found = emotions_.getItemById(containerName);
    if (!found) {
        found = std::make_shared<GameVariable>(containerName, "");
        emotions_.add(found);
    }
    return found;
}

void SkinFactory::setEmotion(const std::string& id, const std::string& emotion) { entry(PREFIX + id)->setValue(emotion); }

// Looks up without adding, so asking about an unknown place leaves the list as it was.
std::string SkinFactory::emotionOf(const std::string& containerName) const {
    auto found = emotions_.getItemById(containerName);
    return found ? found->value() : std::string();
}

void SkinFactory::applySkin(const std::shared_ptr<platform::DisplayObject>& root) {
    if (!UIShopControl::instance()->isBound()) {
        Tracer::show("SkinFactory: the shop is not bound yet; no cat face is dressed");
        return;
    }
    walk(root);
}

void SkinFactory::walk(const std::shared_ptr<platform::DisplayObject>& root) {
    auto container = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(root);
    if (!container) return;
    // Children first: a nested skinnable place is dressed before its holder.
    for (int i = 0; i < container->numChildren(); ++i) walk(container->getChildAt(i));
    const std::string& name = container->name();
    if (name.empty() || name.rfind(PREFIX, 0) != 0) return;
    std::string face = entry(name)->value();
    if (face.empty()) face = DEFAULT_FACE;
    // The old face goes first, so repeated calls don't stack faces. The new one is added after the
    // child loop, so this walk doesn't descend into it.
    if (auto old = container->getChildByName(SKIN)) old->removeFromParent(true);
    auto copy = UIShopControl::instance()->getCatFace(511, face);
    if (!copy) return;
    copy->setScaleX(1);
    copy->setScaleY(1);
    copy->setName(SKIN);
    container->addChild(copy);
}
