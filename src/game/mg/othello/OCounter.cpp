/*
 * Shows two disc counts as a balance: it finds the parts by name, writes the counts, and moves
 * pans and beam to heights worked out from the difference. A missing part is traced and then
 * skipped. The black pan's height at construction becomes the level for both pans, so the
 * container must be laid out by then.
 */
#include "mg/othello/OCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Constants.h"
#include "platform/anim/Transitions.h"
#include "platform/text/TextField.h"
#include "qx/debug/Trace.h"

OCounter::OCounter(std::shared_ptr<platform::DisplayObjectContainer> container,
                   std::shared_ptr<platform::AnimationClock> clock)
    : container_(std::move(container)), juggler_(std::move(clock)) {
    auto find = [this](const char* name) -> std::shared_ptr<platform::DisplayObject> {
        auto found = container_ ? container_->getChildByName(name) : nullptr;
        if (!found) qx::debug::_trace("OCounter: no", name);
        return found;
    };
    white_ = find("i_white");
    black_ = find("i_black");
    whiteCup_ = find("i_white_cup");
    blackCup_ = find("i_black_cup");
    line_ = find("i_line");
    whiteText_ = find("i_txt_mgrev_counter_white");
    blackText_ = find("i_txt_mgrev_counter_black");
    yDef = black_ ? black_->y() : 0;
    yMin = yDef - MAXY_DEF;
    yMax = yDef + MAXY_DEF;
    setText(whiteText_, "");
    setText(blackText_, "");
    update(2, 2);
}

void OCounter::setText(const std::shared_ptr<platform::DisplayObject>& holder, const std::string& text) {
    // The text sits in a field inside the holder; a holder that is no container, or has no such
    // field, is left as it is.
    auto* box = holder ? holder->asContainer() : nullptr;
    if (!box) return;
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(box->getChildByName(Constants::SCENE_ITEM_TEXTFIELD_NAME)))
        field->setText(text);
}

void OCounter::update(int white, int black) {
    setText(whiteText_, std::to_string(white));
    setText(blackText_, std::to_string(black));
    // With no discs on either side only the texts change, and the pans keep their place.
    if (white <= 0 && black <= 0) return;
    // y grows downward, so the larger count sinks. With 20 white and 12 black the shift is 16:
    // white goes to yDef + 16 and black to yDef - 16. From a difference of 15 on, the limit of 30
    // holds.
    const double shift = (white - black) * YSHIFT_STEP;
    const double whiteY = std::clamp(yDef + shift, yMin, yMax);
    const double blackY = std::clamp(yDef - shift, yMin, yMax);
    const double whiteX = white_ ? white_->x() : 0;
    const double blackX = black_ ? black_->x() : 0;
    const double angle = std::atan2(blackY - whiteY, blackX - whiteX);
    auto move = [this](const std::shared_ptr<platform::DisplayObject>& o, double y, double scale, bool scaled) {
        if (!o || !juggler_) return;
        // A tween left from an earlier update would compete for the same y.
        juggler_->removeTweens(o.get());
        auto t = juggler_->tween(o, 0.2, platform::Transitions::easeOut);
        t->animate("y", y);
        if (scaled) t->scaleTo(scale);
    };
    // The pans also grow with their count, 20 discs giving 0.5 + 0.015 * 20 = 0.8, while the cups
    // only move.
    move(white_, whiteY, SCALE_MIN + SCALE_COST * white, true);
    move(whiteCup_, whiteY, 1, false);
    move(black_, blackY, SCALE_MIN + SCALE_COST * black, true);
    move(blackCup_, blackY, 1, false);
    if (line_) {
        // The width is the unturned length, so measure it level.
        const float turned = line_->rotation();
        line_->setRotation(0);
        // The length comes from the heights the pans are heading for, and is set at once while y
        // and rotation still glide.
        line_->setWidth(float(std::hypot(blackX - whiteX, blackY - whiteY)));
        // The old angle is put back so that the tween below starts from the turn now on screen.
        line_->setRotation(turned);
        if (juggler_) {
            juggler_->removeTweens(line_.get());
            juggler_->tween(line_, 0.2, platform::Transitions::easeOut)->animate("y", whiteY + LINE_SHIFT).animate("rotation", angle);
        }
    }
}

void OCounter::destruct() {
    container_.reset();
    white_.reset(), black_.reset(), whiteCup_.reset(), blackCup_.reset(), line_.reset();
    whiteText_.reset(), blackText_.reset(), juggler_.reset();
}
