/*
 * Builds a grid of achievement cells once, then moves their holder behind a fixed mask in answer
 * to touches. layout() derives the content height, and the difference between it and the frame
 * height is the scroll range that the thumb, the clamping and both scroll methods share. The
 * content offset runs from 0 down to minus that range, while the thumb moves the opposite way
 * along its track. Each show() rereads the earned flags, so the cells themselves are not rebuilt.
 */
#include "UI/UIAchievementsWindow.h"

#include <algorithm>

#include "Constants.h"
#include "Core/Achievements.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Tracer.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

void UIAchievementsWindow::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& place) {
    setVisible(false);
    // The flag is set before the art is parsed, so a failed build is not retried; a later call
    // just hides the window again.
    if (built_) return;
    built_ = true;
    workingPlace_ = place;
    // The window must already be owned by a shared_ptr here, so this work cannot move into a
    // constructor.
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler,
                                          "mc_achievements_ui");
    } catch (const std::exception& e) {
        Tracer::show("UIAchievementsWindow: no mc_achievements_ui:", e.what());
        return;
    }
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    if (place) place->addChild(self);

    container_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_mc_achi_container"));
    msk_ = getChildByName("mask_i_mc_achi_container");
    btnOk_ = getChildByName("i_btn_achieve_ok");
    scroller_ = getChildByName("i_btn_achi_scroll");
    // The touch listener and the OK button are already in place, so a window without cells can
    // still be closed. itemsPlace_ stays null, which the scroll methods check.
    if (!container_ || !msk_) {
        Tracer::show("UIAchievementsWindow: mc_achievements_ui lacks i_mc_achi_container or its mask; no cells");
        return;
    }
    if (scroller_) {
        scroller_->setY(container_->y());
        // Measured once: a pressed thumb shrinks, and its track must not shrink with it.
        thumbHeight_ = scroller_->height();
    }
    // The position comes from the container but the size from the mask, since the container's own
    // size follows its content.
    frame_ = {container_->x(), container_->y(), msk_->width(), msk_->height()};

    // Placeholder art goes first. The cells get a holder of their own, so scrolling changes the
    // holder's y while the container's y stays fixed as the top of the thumb's track.
    container_->removeChildren(0, -1, true);
    itemsPlace_ = std::make_shared<platform::DisplayObjectContainer>();
    container_->addChild(itemsPlace_);

    auto& catalogue = Achievements::instance();
    items_.reserve(std::size_t(std::max(0, catalogue.getAchievementsCount())));
    for (int i = 0; i < catalogue.getAchievementsCount(); ++i) {
        UIAchievementItem cell;
        cell.setAchievement(catalogue.getAchievementByIndex(i));
        cell.setPreearned();
        itemsPlace_->addChild(cell.movie);
        items_.push_back(std::move(cell));
    }
    layout();
    updateStates();
}

void UIAchievementsWindow::layout() {
    float x = 0, y = 0;
    float lastBottom = 0, h = 0;
    const float F = frame_.width;
    for (auto& cell : items_) {
        const float w = cell.movie->width();
        h = cell.movie->height();
        cell.movie->setPosition(x, y);
        lastBottom = y + h;
        x += w + CELL_SPACING;
        // Wraps when another cell of this width would reach the right edge, so the test relies on
        // equal cell widths. With a frame 500 wide and cells of 240, x becomes 240 and 480 still
        // fits; then x becomes 480, 720 does not, and the third cell starts a new row.
        if (x + w >= F) {
            x = 0;
            y += h + CELL_SPACING;
        }
    }
    // The bottom of the last occupied row, so that a last row that is not full can still
    // be scrolled into view, and two thirds of a cell of room below it.
    itemsHeight_ = items_.empty() ? 0 : lastBottom + h / 1.5f;
}

float UIAchievementsWindow::scrollOffset() const { return itemsPlace_ ? itemsPlace_->y() : 0; }

float UIAchievementsWindow::trackTop() const { return container_ ? container_->y() : 0; }

float UIAchievementsWindow::trackBottom() const {
    return trackTop() + std::max(0.0f, frame_.height - thumbHeight_);
}

float UIAchievementsWindow::ratio() const {
    // Content no taller than the frame does not scroll at all.
    if (range() <= 0) return 0;
    // For a frame 300 high, a thumb of 60 and content of 780, the track is 240 and the range 480,
    // so the thumb moves 0.5 for each unit of content.
    return (trackBottom() - trackTop()) / range();
}

void UIAchievementsWindow::clampThumb() {
    if (!scroller_) return;
    if (range() <= 0) {
        scroller_->setY(trackTop());
        return;
    }
    scroller_->setY(std::clamp(scroller_->y(), trackTop(), trackBottom()));
}

// Moves the content down by d towards its top. The offset stops at 0, and the thumb follows the
// distance really moved: with the ratio 0.5, d = 50 at offset -20 moves the content 20 and the
// thumb 10.
void UIAchievementsWindow::scrollUp(float d) {
    if (!itemsPlace_) return;
    if (range() <= 0) {
        itemsPlace_->setY(0);
        clampThumb();
        return;
    }
    const float old = itemsPlace_->y();
    itemsPlace_->setY(std::min(0.0f, old + d));
    // During a thumb drag onTouch has already moved the thumb; moving it here as well would count
    // the travel twice.
    if (!scrollerTouched_ && scroller_) {
        scroller_->setY(scroller_->y() - (itemsPlace_->y() - old) * ratio());
        clampThumb();
    }
}

void UIAchievementsWindow::scrollDown(float d) {
    if (!itemsPlace_) return;
    if (range() <= 0) {
        itemsPlace_->setY(0);
        clampThumb();
        return;
    }
    const float old = itemsPlace_->y();
    float offset = old - d;
    // Stops when the content's bottom meets the frame's bottom. With content 780 and frame 300, an
    // offset of -500 would leave the bottom at 280, so it becomes -480.
    if (offset + itemsHeight_ < frame_.height) offset = -range();
    itemsPlace_->setY(offset);
    if (!scrollerTouched_ && scroller_) {
        scroller_->setY(scroller_->y() + (old - offset) * ratio());
        clampThumb();
    }
}

void UIAchievementsWindow::show() {
    updateStates();
    if (auto place = workingPlace_.lock()) place->setVisible(true);
    setVisible(true);
}

void UIAchievementsWindow::hide() {
    setVisible(false);
    // Drops a drag in progress, so that the next showing does not start with one. The place made
    // visible by show() is left as it is.
    containerTouched_ = scrollerTouched_ = false;
    EventManager::instance().fireActionWithType("hide_achievements");
}

void UIAchievementsWindow::updateStates() {
    for (auto& cell : items_) {
        if (cell.achievement && cell.achievement->earned) cell.setEarned();
        else cell.setPreearned();
    }
}

void UIAchievementsWindow::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    switch (touch.phase) {
        case platform::TouchPhase::BEGAN:
            touchBeganPoint_ = at;
            lastY_ = at.y;
            containerTouched_ = msk_ && msk_->getBounds(nullptr).contains(at.x, at.y);
            // The thumb takes precedence where it overlaps the mask, so one touch drives either
            // the content or the thumb.
            if (scroller_ && scroller_->visible() && scroller_->getBounds(nullptr).contains(at.x, at.y)) {
                scrollerTouched_ = true;
                containerTouched_ = false;
            }
            break;
        case platform::TouchPhase::MOVED: {
            const float d = at.y - lastY_;
            lastY_ = at.y;
            if (containerTouched_) {
                if (d > 0) scrollUp(d);
                else scrollDown(-d);
            } else if (scrollerTouched_ && scroller_) {
                scroller_->setY(scroller_->y() + d);
                if (range() > 0 && trackBottom() > trackTop()) {
                    // The inverse of ratio(): with a track of 240 and a range of 480, a thumb step
                    // of 10 scrolls the content by 20. The check above keeps the divisor positive.
                    const float e2 = d * range() / (trackBottom() - trackTop());
                    if (d > 0) scrollDown(e2);
                    else if (d < 0) scrollUp(-e2);
                }
                clampThumb();
            }
            break;
        }
        case platform::TouchPhase::ENDED:
            containerTouched_ = scrollerTouched_ = false;
            // OK needs a release close to where the touch began, so a drag that happens to end
            // over the button does not close the window.
            if (qx::QXGeom::ptIsFuzzyEqual(at, touchBeganPoint_, Constants::TAP_POINT_EQUALITY_THRESHOLD) && btnOk_ &&
                btnOk_->visible() && btnOk_->getBounds(nullptr).contains(at.x, at.y))
                hide();
            break;
        default:
            break;
    }
}
