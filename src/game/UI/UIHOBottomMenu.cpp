/*
 * Turns the items of the current hidden-object scene into labelled entries laid out in rows, and
 * keeps them in step with what the player finds. A redraw takes the kinds from the scene, reuses
 * or creates one entry per kind in uiItems_, and refills EngineVars::visibleItemsInHO with the ids
 * of the kinds that fit. Finds come in by item id, are mapped to a kind and then to its entry, and
 * lead to a redraw followed by an animation. The view kept in sceneMovie_ feeds all of this, so
 * after hide() a draw needs a view again.
 */
#include "UI/UIHOBottomMenu.h"

#include "AnimationManager.h"
#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/HOScene.h"
#include "Core/Locale.h"
#include "Core/Variables.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "UI/ISceneMovie.h"
#include "utils/LibraryParser.h"

void UIHOBottomMenu::setMovie(const std::shared_ptr<platform::DisplayObjectContainer>& movie) {
    movie_ = movie;
    if (movie_) movie_->removeChildren();
}

std::shared_ptr<HOScene> UIHOBottomMenu::hoScene() const {
    return sceneMovie_ ? std::dynamic_pointer_cast<HOScene>(sceneMovie_->scene()) : nullptr;
}

// Linear search by kind, which is the key of an entry; null means that no redraw has made an entry
// for this kind since the last hide().
std::shared_ptr<UIHoItem> UIHOBottomMenu::entryOfKind(const std::string& kind) const {
    for (const auto& e : uiItems_.items())
        if (e && e->kind() == kind) return e;
    return nullptr;
}

void UIHOBottomMenu::draw(const std::shared_ptr<ISceneMovie>& view) {
    sceneMovie_ = view;
    auto scene = hoScene();
    if (!scene) {
        if (view) Tracer::show("Hidden-object list: the scene shown is no hidden-object scene");
        return;
    }
    const bool mode = Variables::difficultNorm;
    // Emptied only once a scene is certain, so a draw without one leaves the previous ids as they
    // were.
    EngineVars::visibleItemsInHO.clear();
    if (tfCount_) tfCount_->setText(std::to_string(scene->getItemsForScene(mode).count() - scene->foundCount));
    const int rows = int(Consts::instance().HO_X_ROWS);
    const int shown = rows * int(Consts::instance().HO_Y_ROWS);
    float x = 0, y = 0;
    int i = -1;
    for (const auto& kind : scene->getKinds(mode)) {
        // Counts kinds without items too, so a kind skipped below still uses up one of the places.
        ++i;
        auto items = scene->getItemsForKind(kind, mode);
        if (items.count() == 0) continue;
        int unfound = 0;
        bool hiddenLeft = false;
        for (const auto& it : items.items())
            if (!it->found) {
                ++unfound;
                if (it->isHidden) hiddenLeft = true;
            }
        if (scene->isHiddenNotFoundItem(kind, mode)) hiddenLeft = true;
        std::string text = Locale::instance().getTranslation(items.getItem(0)->name);
        // The label carries the number still to find: three unfound give " x3", while one or none
        // leaves the bare name.
        if (unfound > 1) text += " x" + std::to_string(unfound);
        auto entry = entryOfKind(items.getItem(0)->kind);
        if (entry) {
            if (entry->text() != text) entry->setText(text);
        } else {
            std::shared_ptr<platform::DisplayObjectContainer> symbol;
            try {
                symbol = LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, nullptr,
                                                           EngineVars::interfaceJuggler, ENTRY_SYMBOL);
            } catch (const std::exception& e) {
                Tracer::show("Hidden-object list: no entry symbol", ENTRY_SYMBOL, "-", e.what());
                // An empty container stands in for the symbol, so the entry still exists and later
                // redraws find it instead of parsing again.
                symbol = std::make_shared<platform::DisplayObjectContainer>();
            }
            entry = std::make_shared<UIHoItem>();
            entry->initialize(symbol);
            entry->setDefaultState();
            entry->colorizeNormal();
            entry->setText(text);
            entry->setKind(items.getItem(0)->kind);
            uiItems_.add(entry);
            if (movie_) movie_->addChild(entry);
        }
        entry->setVisible(false);
        // With 3 a row and 6 shown, the kind at i = 2 ends the first row (3 % 3 == 0) and the one
        // at i = 6 stays hidden (7 > 6), its items left out of visibleItemsInHO.
        if (i + 1 <= shown) {
            entry->setVisible(true);
            entry->setPosition(x, y);
            x += entry->movie()->width();
            if ((i + 1) % rows == 0) {
                x = 0;
                y += entry->movie()->height();
            }
            for (const auto& it : items.items()) EngineVars::visibleItemsInHO.add(std::make_shared<IdableObject>(it->id()));
        }
        // A redraw only ever adds these looks; the activation refresh takes them back.
        if (hiddenLeft) entry->colorizeHidden();
        if (unfound == 0) entry->setFoundState();
    }
}

// Writes kind as soon as the item is known, even if null is returned because no entry exists for
// it.
std::shared_ptr<UIHoItem> UIHOBottomMenu::entryOfItem(const HOScene& scene, const std::string& itemId,
                                                      std::string& kind) const {
    auto item = scene.getItemById(itemId);
    if (!item) return nullptr;
    kind = item->kind;
    return entryOfKind(kind);
}

void UIHOBottomMenu::itemFound(const std::string& itemId) {
    auto scene = hoScene();
    if (!scene) return;
    std::string kind;
    auto entry = entryOfItem(*scene, itemId, kind);
    if (!entry) return;
    // Redrawn first, so the sweep runs over the updated label; entries are reused, so the pointer
    // taken above stays good.
    draw(sceneMovie_);
    AnimationManager::animateFoundHOItemName(entry->movie());
}

void UIHOBottomMenu::setItemActiveInactive(const std::string& itemId) {
    auto scene = hoScene();
    if (!scene) return;
    std::string kind;
    auto entry = entryOfItem(*scene, itemId, kind);
    if (!entry) return;
    const bool mode = Variables::difficultNorm;
    if (scene->getNotFoundItemcCountForKind(kind, mode) > 0)
        entry->setDefaultState();
    else
        entry->setFoundState();
    // Clears the hidden tint before deciding on it anew; it returns only if every unfound item of
    // the kind is a hidden one.
    entry->colorizeNormal();
    if (EngineVars::COLORIZE_HIDDEN && scene->isHiddenNotFoundItem(kind, mode) &&
        !scene->isVisibleNotFoundItem(kind, mode))
        entry->colorizeHidden();
}

void UIHOBottomMenu::show() {
    if (movie_) movie_->setVisible(true);
}

void UIHOBottomMenu::hide() {
    for (const auto& e : uiItems_.items())
        if (e) e->removeFromParent(true);
    // Dropping the entries makes the next draw build new ones, with no old text or look carried
    // over.
    uiItems_.clear();
    // The view listed goes with its scene; held here it would keep the scene's art.
    sceneMovie_.reset();
    if (movie_) movie_->setVisible(false);
}
