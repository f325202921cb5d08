/*
 * Loads one cell's art and fills its text fields and icon from an Achievement. The constructor
 * tolerates missing art: lookups that find nothing leave null members, which the later methods
 * check. Call setAchievement before setEarned or setPreearned, because both take their description
 * from the stored achievement.
 */
#include "UI/UIAchievementItem.h"

#include "Core/EngineVars.h"
#include "Core/Locale.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/display/DisplayObjectContainer.h"
#include "qx/QXUtils.h"
#include "utils/LibraryParser.h"

UIAchievementItem::UIAchievementItem() : movie(std::make_shared<platform::DisplayObjectContainer>()) {
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, movie, EngineVars::interfaceJuggler,
                                          "mc_achi_item", true);
    } catch (const std::exception& e) {
        Tracer::show("UIAchievementItem: no mc_achi_item:", e.what());
    }
    tfName = LibraryParser::getTextField(movie.get(), "i_txt_achiitem_name");
    tfDescription = LibraryParser::getTextField(movie.get(), "i_txt_achiitem_desc");
    mcContainer = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(movie->getChildByName("i_mc_achi_item_container"));
}

void UIAchievementItem::setAchievement(std::shared_ptr<Achievement> a) {
    achievement = std::move(a);
    if (!achievement) return;
    const auto& library = EngineVars::interfaceLibrary;
    // The achievement is already stored when this returns early, so the state methods can still
    // write its description into a cell without an icon.
    if (!library || !library->hasSymbol(achievement->id())) {
        Tracer::show("UIAchievementItem: no icon symbol", achievement->id(), "; the cell shows no icon and no title");
        return;
    }
    icon = library->createDisplay(achievement->id());
    icon->setTouchable(false);
    icon->setPosition(0, 0);
    if (mcContainer) mcContainer->addChild(icon);
    if (tfName) tfName->setText(Locale::instance().getTranslation(achievement->name));
}

// Undoes the dimming of setPreearned, so a cell can change state in place while its window stays
// built.
void UIAchievementItem::setEarned() {
    qx::QXUtils::removeObjectFilter(movie.get());
    movie->setAlpha(1);
    if (tfDescription && achievement)
        tfDescription->setText(Locale::instance().getTranslation(achievement->description_earned));
}

void UIAchievementItem::setPreearned() {
    // Opacity applies to the whole cell, icon and texts included.
    movie->setAlpha(0.4f);
    if (tfDescription && achievement)
        tfDescription->setText(Locale::instance().getTranslation(achievement->description_preearned));
}
