/*
 * Runs a puzzle of three triangles, each a container whose topmost child is the piece it shows. A
 * first tap selects a triangle, a tap on another one exchanges the shown pieces, and the puzzle is
 * solved when each triangle shows the piece that bears its own name. The accepting_ flag decides
 * whether finished touches count: setup turns it on, and a swap turns it off and back on unless
 * the puzzle is solved.
 */
#include "Interactive/InteractiveTowerPuzzle.h"

#include <stdexcept>

#include "Constants.h"
#include "platform/anim/Movie.h"
#include "platform/input/TouchEvent.h"
#include "platform/render/Filters.h"
#include "qx/QXGeom.h"
#include "qx/QXUtils.h"

using platform::DisplayObjectContainer;

namespace {
// The order matters: an index here also stands for the same triangle in triangles_ and positions_,
// and the name is both the triangle's and that of its right piece.
const char* const NAMES[3] = {"triangle_top", "triangle_right", "triangle_left"};

// The last child is drawn over the others, so its name tells which piece the player sees.
std::string shownPiece(const DisplayObjectContainer& triangle) {
    auto last = triangle.getChildAt(triangle.numChildren() - 1);
    return last ? last->name() : "";
}
}  // namespace

void InteractiveTowerPuzzle::initialize(const qx::Value& obj, bool) {
    container_ = std::dynamic_pointer_cast<DisplayObjectContainer>(obj.as<platform::DisplayObject>());
    if (!container_) throw std::runtime_error("TOWER PUZZLE: the art is no container");
    // Stops playback, so that the art stays on its current frame while the puzzle is played.
    if (auto movie = std::dynamic_pointer_cast<platform::anim::Movie>(container_)) movie->stop();
    for (int i = 0; i < 3; ++i) {
        triangles_[i] = std::dynamic_pointer_cast<DisplayObjectContainer>(container_->getChildByName(NAMES[i]));
        if (!triangles_[i]) throw std::runtime_error(std::string("TOWER PUZZLE: no ") + NAMES[i]);
        positions_[i] = {triangles_[i]->x(), triangles_[i]->y()};
        // Touches then report the triangle as their target and not the piece inside it, as the
        // pointer comparison in onTouch() requires.
        triangles_[i]->setTouchGroup(true);
    }
    container_->setTouchable(true);
    listener_ = container_->addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    accepting_ = true;
}

bool InteractiveTowerPuzzle::isSolved() const {
    for (int i = 0; i < 3; ++i)
        if (!triangles_[i] || shownPiece(*triangles_[i]) != NAMES[i]) return false;
    return true;
}

void InteractiveTowerPuzzle::onTouch(platform::Event& raw) {
    auto* e = raw.as<platform::TouchEvent>();
    if (!e || !container_ || isDestroyed) return;
    if (const auto* began = e->getTouch(container_.get(), platform::TouchPhase::BEGAN)) {
        auto p = began->getLocation(container_.get());
        touchBeganPt = {p.x, p.y};
    }
    const auto* ended = e->getTouch(container_.get(), platform::TouchPhase::ENDED);
    if (!ended || !ended->target || !accepting_) return;
    auto p = ended->getLocation(container_.get());
    touchEndPt = {p.x, p.y};
    // A touch that ends too far from where it began is a drag and selects nothing.
    if (!qx::QXGeom::ptIsFuzzyEqual(touchBeganPt, touchEndPt, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    if (ended->target->name().find("triangle_") == std::string::npos) return;
    for (const auto& t : triangles_)
        if (t.get() == ended->target.get()) {
            tap(t);
            return;
        }
}

// Three cases: nothing selected, so this triangle gets the glow; the same one again, so the
// selection is dropped; another one, so the two are swapped.
void InteractiveTowerPuzzle::tap(const std::shared_ptr<DisplayObjectContainer>& triangle) {
    playSound(SOUND_CLICK);
    if (!selected_) {
        selected_ = triangle;
        selected_->setFilter(std::make_shared<platform::GlowFilter>(0xAAFFFF, 1.f, 1.f, 0.2f));
    } else if (selected_ == triangle) {
        qx::QXUtils::removeObjectFilter(selected_.get());
        selected_.reset();
    } else {
        qx::QXUtils::removeObjectFilter(selected_.get());
        playSound(SOUND_MOVE);
        // The selection is cleared before the swap, because solving the puzzle there notifies
        // listeners; a local pointer keeps the triangle for the call.
        auto other = selected_;
        selected_.reset();
        swap(other, triangle);
    }
}

void InteractiveTowerPuzzle::swap(const std::shared_ptr<DisplayObjectContainer>& a,
                                  const std::shared_ptr<DisplayObjectContainer>& b) {
    accepting_ = false;
    // Both names are read before either triangle changes; otherwise the second would already be
    // the exchanged one.
    const std::string pieceA = shownPiece(*a);
    const std::string pieceB = shownPiece(*b);
    // No piece moves between the triangles: each raises its own child of the wanted name. If a
    // shows "triangle_top" and b "triangle_left", a raises its "triangle_left" and b its
    // "triangle_top". Without such a child the triangle stays as it is.
    if (auto p = a->getChildByName(pieceB)) a->setChildIndex(p.get(), a->numChildren() - 1);
    if (auto p = b->getChildByName(pieceA)) b->setChildIndex(p.get(), b->numChildren() - 1);
    for (int i = 0; i < 3; ++i) triangles_[i]->setPosition(positions_[i].x, positions_[i].y);
    // On success accepting_ stays false, so later taps are ignored although the listener is still
    // attached.
    if (isSolved()) {
        sendExternalEvent(eventCorrect);
        return;
    }
    accepting_ = true;
}

InteractiveTowerPuzzle::~InteractiveTowerPuzzle() {
    if (!isDestroyed) InteractiveTowerPuzzle::destructor();
}

void InteractiveTowerPuzzle::destructor() {
    // The listener holds a bare this pointer, so it is removed while container_ is still held.
    if (container_ && listener_) container_->removeEventListener(platform::TouchEvent::TOUCH, listener_);
    listener_ = 0;
    accepting_ = false;
    container_.reset();
    triangles_ = {};
    selected_.reset();
    InteractiveAbstractClass::destructor();
}
