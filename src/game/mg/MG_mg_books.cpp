/*
 * Runs a puzzle in which books swapped at random must be dragged back to their own places. The
 * frame handler finds the book under the finger and draws the hover, the cursor book and the
 * preview, while touches pick a book up and swap it with the one it is released on. Shuffle, swap
 * and solution all end in checkAllRight, which either gives control back to the player or plays
 * the ending. Clicks stay locked while books are being moved by those steps.
 */
#include "mg/MG_mg_books.h"

#include <algorithm>

#include "mg/books/Book.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/display/Image.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXMath.h"
#include "qx/debug/Trace.h"

using platform::Transitions;

namespace {
const std::string SND_CLICK = "snd_bgn_isl04MGcloset_click.mp3";
const std::string SND_MOVE = "snd_bgn_isl04MGcloset_move.mp3";
const std::string SND_WIN = "snd_bgn_isl04MGcloset_win.mp3";

// Moves and turns a display in one tween.
std::shared_ptr<platform::Tween> moveTurn(platform::AnimationClock& clock, const std::shared_ptr<platform::DisplayObject>& o,
                                          double seconds, platform::Transition t, platform::Point to, float rot) {
    auto tween = clock.tween(o, seconds, t);
    tween->moveTo(to.x, to.y).animate("rotation", rot);
    return tween;
}
}  // namespace

MG_mg_books::MG_mg_books() { showSolutionFunc = [this] { showSolution(); }; }

MG_mg_books::~MG_mg_books() = default;

void MG_mg_books::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    delayedCall([this] { getStage(); }, 0.01);
}

// Needs the difficulty already stored, since it chooses which shelf and cursor book to keep and
// removes the other pair. The shelf only supplies the pieces: each is wrapped in a Book that
// becomes a child of the game, and the shelf itself is hidden.
void MG_mg_books::getStage() {
    const std::string shelfName = _difficultyNormal ? "i_books_hard" : "i_books";
    const std::string handName = _difficultyNormal ? "i_book_hand_hard" : "i_book_hand";
    for (const char* other : {"i_books", "i_books_hard", "i_book_hand", "i_book_hand_hard"})
        if (other != shelfName && other != handName)
            if (auto o = getChildByName(other)) removeChild(o.get(), true);
    auto shelf = getChildByName(shelfName);
    cursorBook = getChildByName(handName);
    if (cursorBook) {
        cursorBook->setVisible(false);
        cursorBook->setTouchable(false);
    }
    if (auto* box = shelf ? shelf->asContainer() : nullptr) {
        std::vector<std::shared_ptr<platform::DisplayObject>> pieces = box->children();
        // Walks a copy of the shelf's list from its end, so the shelf's last piece comes first in
        // booksList. That order decides which book getBookUnderMouse returns where two overlap.
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            auto book = std::make_shared<Book>(*it, shelf.get());
            addChild(book);
            booksList.push_back(book);
        }
        shelf->setVisible(false);
    } else {
        qx::debug::_trace("mg_books: the library has no shelf", shelfName, "; only the skip ends the game");
    }
    if (!cursorBook) qx::debug::_trace("mg_books: the library has no cursor book", handName);
    imgBookTemp = std::make_shared<platform::Sprite>();
    imgBookTemp->setVisible(false);
    imgBookTemp->setTouchable(false);
    addChild(imgBookTemp);
    for (const char* name : {"i_anim_0", "i_anim_1"}) {
        auto anim = getChildByName(name);
        if (!anim) {
            qx::debug::_trace("mg_books: the library has no", name);
            continue;
        }
        anim->setTouchable(false);
        anim->setBlendMode(platform::BlendMode::Screen);
        bringToTop(anim);
        // One clock per movie: held by two it would play at twice its rate.
        if (auto movie = std::dynamic_pointer_cast<platform::anim::Movie>(anim)) movie->addToClock(juggler());
    }
    mcCompleteAnima = std::dynamic_pointer_cast<platform::anim::Movie>(getChildByName("i_complete_animation"));
    if (mcCompleteAnima) {
        mcCompleteAnima->setVisible(false);
        mcCompleteAnima->goToAndStop(0);
        // The movie stays off the clock until checkAllRight needs it.
        mcCompleteAnima->removeFromClock();
    } else {
        qx::debug::_trace("mg_books: the library has no movie i_complete_animation");
    }
    shuffle();
    addHandlers();
}

void MG_mg_books::addHandlers() {
    frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { handleEnterFrame(); });
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

void MG_mg_books::removeHandlers() {
    if (frameListener_) removeEventListener(platform::Event::ENTER_FRAME, frameListener_);
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    frameListener_ = touchListener_ = 0;
}

void MG_mg_books::bringToTop(const std::shared_ptr<platform::DisplayObject>& o) {
    if (o && o->parent() == this) setChildIndex(o.get(), numChildren() - 1);
}

// Draws books in random pairs and lets each pair trade places and rotations. Five books give two
// pairs and one that stays. The second book of a pair moves longer, 3 against 2 times TWEEN_TIME,
// so its end marks the pair as settled and calls the place test, which unlocks clicks.
void MG_mg_books::shuffle() {
    isClickable = false;
    auto pool = booksList;
    // An odd shelf leaves its last drawn book unpaired, standing at its own place.
    while (pool.size() >= 2) {
        auto take = [&pool] {
            // The clamp covers a draw of exactly 1: with four books left the index would be 4, and
            // becomes 3.
            const int i = std::min(int(qx::QXMath::random() * pool.size()), int(pool.size()) - 1);
            auto b = pool[i];
            pool.erase(pool.begin() + i);
            return b;
        };
        auto first = take();
        auto second = take();
        // Both places are read before either tween is made, as each book needs the other's
        // starting place.
        const platform::Point p1{first->x(), first->y()}, p2{second->x(), second->y()};
        const float r1 = first->rotation(), r2 = second->rotation();
        moveTurn(*juggler(), first, TWEEN_TIME * 2, Transitions::easeInOut, p2, r2);
        moveTurn(*juggler(), second, TWEEN_TIME * 3, Transitions::easeInOut, p1, r1)->onComplete = [this] {
            checkAllRight();
        };
    }
    // Nothing to swap: the place test decides at once.
    if (booksList.size() < 2) checkAllRight();
}

// Carries the point into each book's own coordinates, so rotation and scale are taken into
// account. A book whose matrix cannot be inverted, such as one scaled to zero, is passed over.
std::shared_ptr<Book> MG_mg_books::getBookUnderMouse(platform::Point p) const {
    for (const auto& book : booksList) {
        auto m = book->getTransformationMatrix(this);
        if (!m.isInvertible()) continue;
        if (book->hitTest(m.inverted().transformPoint(p))) return book;
    }
    return nullptr;
}

void MG_mg_books::handleEnterFrame() {
    if (_isPaused || _isSkipped) return;
    // A held book is drawn shiftY away from the finger, and the target is looked up at that drawn
    // place. The release in onTouch uses the same shift; the two must agree, or the book swapped
    // would differ from the one previewed.
    const float lift = bookInHand ? shiftY : 0;
    bookUnder = getBookUnderMouse({touchMovePt.x, touchMovePt.y - lift});
    if (cursorBook) cursorBook->setVisible(bookInHand != nullptr);
    if (bookInHand) {
        if (cursorBook) {
            cursorBook->setPosition(touchMovePt.x, touchMovePt.y - shiftY);
            bringToTop(cursorBook);
            cursorBook->setRotation(bookUnder ? bookUnder->rotation() : bookInHand->rotation());
        }
        showBookTmp();
    } else {
        // The book hovered in the last frame is not remembered, so the scale of each one is reset
        // before the current one is enlarged.
        for (const auto& book : booksList) book->setScale(1);
        if (bookUnder) {
            bookUnder->setScale(HOVER_SCALE);
            bringToTop(bookUnder);
        }
    }
}

std::shared_ptr<platform::DisplayObject> MG_mg_books::newPicture(const std::string& symbol) const {
    if (!library || library->isDisposed() || !library->isImageSymbol(symbol)) {
        qx::debug::_trace("mg_books: the library has no picture", symbol);
        return nullptr;
    }
    return library->createImage(symbol);
}

// In the casual game, shows the target's picture faintly at the held book's place, which is what a
// swap would bring there.
void MG_mg_books::showBookTmp() {
    if (!imgBookTemp) return;
    const bool show = !_difficultyNormal && bookInHand && bookUnder && bookUnder != bookInHand;
    if (!show) {
        imgBookTemp->setVisible(false);
        return;
    }
    imgBookTemp->setPosition(bookInHand->x(), bookInHand->y());
    imgBookTemp->setRotation(bookInHand->rotation());
    imgBookTemp->setAlpha(PREVIEW_ALPHA);
    // The sprite's name records which book it shows, so the picture is rebuilt when the target
    // changes and not each frame. The name is set even if the picture is missing, which keeps the
    // lookup and its log line from repeating every frame.
    if (imgBookTemp->name() != bookUnder->name()) {
        imgBookTemp->removeChildren(0, -1, true);
        if (auto pic = newPicture(bookUnder->name())) {
            // Drawn as the target book is, around the same pivot.
            pic->setPivotX(bookUnder->img->pivotX());
            pic->setPivotY(bookUnder->img->pivotY());
            imgBookTemp->addChild(pic);
        }
        imgBookTemp->setName(bookUnder->name());
    }
    imgBookTemp->setVisible(true);
}

void MG_mg_books::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped) return;
    auto* touch = event.as<platform::TouchEvent>();
    if (!touch) return;
    if (touch->getTouch(this, platform::TouchPhase::BEGAN)) {
        // The pick-up uses the bare touch point, without shiftY, because nothing is held yet.
        bookUnder = getBookUnderMouse(touchBeganPt);
        if (!bookUnder || bookInHand) return;
        playSound(SND_CLICK);
        getBookInHand();
    } else if (touch->getTouch(this, platform::TouchPhase::ENDED)) {
        if (!bookInHand) return;
        bookUnder = getBookUnderMouse({touchEndPt.x, touchEndPt.y - shiftY});
        playSound(SND_MOVE);
        swapbooks();
    }
}

// Expects bookUnder to be set, which onTouch has checked. The book itself stays on the shelf,
// dimmed, while its picture is put into the cursor book's "i_place" holder.
void MG_mg_books::getBookInHand() {
    bookInHand = bookUnder;
    if (cursorBook && cursorBook->asContainer()) {
        auto place = cursorBook->asContainer()->getChildByName("i_place");
        if (auto* box = place ? place->asContainer() : nullptr) {
            box->removeChildren(0, -1, true);
            if (auto pic = newPicture(bookInHand->name())) {
                pic->setPivotX(0);
                pic->setPivotY(0);
                box->addChild(pic);
            }
        }
    }
    bookInHand->setAlpha(HELD_ALPHA);
}

void MG_mg_books::swapbooks() {
    auto a = bookInHand, b = bookUnder;
    // Cleared first, so that showBookTmp hides the preview on both ways out. A release on empty
    // space or on the same book just undims it.
    bookInHand.reset();
    if (!b || b == a) {
        a->setAlpha(1);
        showBookTmp();
        return;
    }
    // The held book jumps to its new place and grows there, while the other glides to the vacated
    // one. With a at x = 10 and b at x = 50, a stands at 50 at once and b moves from 50 to 10.
    const platform::Point pa{a->x(), a->y()}, pb{b->x(), b->y()};
    const float ra = a->rotation(), rb = b->rotation();
    bringToTop(a);
    bringToTop(b);
    a->setPosition(pb.x, pb.y);
    a->setRotation(rb);
    a->setAlpha(HELD_ALPHA);
    a->setScale(0.7f);
    juggler()->tween(a, TWEEN_TIME, Transitions::easeOut)->scaleTo(1).fadeTo(1);
    b->setScale(HOVER_SCALE);
    moveTurn(*juggler(), b, TWEEN_TIME, Transitions::easeOut, pa, ra)->scaleTo(1).onComplete = [this] { checkAllRight(); };
    // Locked until the gliding book arrives and checkAllRight runs, so no book can be picked up in
    // mid-swap.
    isClickable = false;
    showBookTmp();
}

// Several shuffle pairs may report their end, so completing_ lets the ending start once. With a
// book still away from home the player gets control back. An empty list counts as solved after a
// skip, and otherwise leaves the game waiting.
void MG_mg_books::checkAllRight() {
    if (isDestroyed || completing_) return;
    const auto home = std::count_if(booksList.begin(), booksList.end(), [](const auto& b) { return b->isOnPlace(); });
    // Without a shelf there is nothing to solve: only the skip ends the game.
    if (home < std::ptrdiff_t(booksList.size()) || (booksList.empty() && !_isSkipped)) {
        isClickable = true;
        return;
    }
    completing_ = true;
    isClickable = false;
    removeHandlers();
    playSound(SND_WIN);
    if (!mcCompleteAnima) {
        handleClickDone();
        return;
    }
    bringToTop(mcCompleteAnima);
    mcCompleteAnima->setVisible(true);
    completeListener_ = mcCompleteAnima->addEventListener(platform::anim::Movie::LAST_FRAME, [this](platform::Event&) {
        mcCompleteAnima->stop();
        // The listener is removed and its id cleared before handleClickDone, because the host
        // tears the game down on the win notice and destructor would otherwise remove it again.
        mcCompleteAnima->removeEventListener(platform::anim::Movie::LAST_FRAME, completeListener_);
        completeListener_ = 0;
        handleClickDone();
    });
    mcCompleteAnima->goToAndPlay(0);
    // Its own clock only, so it plays at its own rate.
    mcCompleteAnima->addToClock(juggler());
}

// Sends each book to its correct place and rotation, then lets the usual ending run through
// checkAllRight.
void MG_mg_books::showSolution() {
    _isSkipped = true;
    isClickable = false;
    if (cursorBook) cursorBook->setVisible(false);
    if (imgBookTemp) imgBookTemp->setVisible(false);
    bookInHand.reset();
    bookUnder.reset();
    if (booksList.empty()) {
        checkAllRight();
        return;
    }
    for (std::size_t i = 0; i < booksList.size(); ++i) {
        const auto& book = booksList[i];
        // A shuffle or swap may still be moving this book, and two tweens would pull it to
        // different places.
        juggler()->removeTweens(book.get());
        book->setAlpha(1);
        book->setScale(1);
        // Book 0 alone triggers the place test, after 3.6 seconds, so the others must have landed
        // by then. They take TWEEN_TIME plus up to 3 seconds, which means a TWEEN_TIME above 0.6
        // could leave one still moving.
        const double seconds = i == 0 ? 3.6 : TWEEN_TIME + qx::QXMath::random() * 3;
        auto tween = moveTurn(*juggler(), book, seconds, Transitions::easeInOut, book->correctPt, book->correctRot);
        if (i == 0) tween->onComplete = [this] { checkAllRight(); };
    }
}

void MG_mg_books::destructor() {
    isClickable = false;
    // The listener must be removed before the movie pointer is dropped below. A repeated call
    // finds null pointers and cleared ids here and does nothing.
    if (mcCompleteAnima && completeListener_)
        mcCompleteAnima->removeEventListener(platform::anim::Movie::LAST_FRAME, completeListener_);
    completeListener_ = 0;
    removeHandlers();
    mcCompleteAnima.reset();
    booksList.clear();
    bookInHand.reset();
    bookUnder.reset();
    imgBookTemp.reset();
    cursorBook.reset();
    MGAbstractSkipCat::destructor();
}
