/*
 * Wraps an organ picture and lifts it with a shadow while it is selected.
 */
#include "mg/docbag/Organ.h"

#include "platform/render/Filters.h"

Organ::Organ(std::shared_ptr<platform::DisplayObject> pic) : picture(std::move(pic)) {
    const std::string& name = picture->name();
    setName(name);
    const char last = name.empty() ? '0' : name.back();
    // A name ending in 3 gives type 3; any other ending than a digit gives 0.
    type = last >= '0' && last <= '9' ? last - '0' : 0;
    setPosition(picture->x(), picture->y());
    picture->removeFromParent();
    picture->setPosition(0, 0);
    addChild(picture);
}

void Organ::select() {
    setFilter(std::make_shared<platform::DropShadowFilter>(8, 0.785f, 0x000000, 1, 1, 0.3f));
    if (picture) picture->setPosition(0, float(-shiftY));
}

void Organ::deselect() {
    // select makes a new filter each time, so the old one is disposed before it is dropped.
    if (filter()) filter()->dispose();
    setFilter(nullptr);
    if (picture) picture->setPosition(0, 0);
}

void Organ::dispose() {
    deselect();
    picture.reset();
    platform::Sprite::dispose();
}
