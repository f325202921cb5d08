/*
 * Loads the cat library on construction and, on the first skip, plays its movie before handing
 * over to showSolutionFunc. That function sends the skip notice by default, and a derived game
 * replaces it to show its own solution first. If the library is not there yet or lacks the movie,
 * the solution step runs straight away.
 */
#include "mg/MGAbstractSkipCat.h"

#include "Constants.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"

MGAbstractSkipCat::MGAbstractSkipCat() {
    showSolutionFunc = [this] { solutionDone(); };
    pendingLoad_ = std::make_shared<bool>(true);
    std::weak_ptr<bool> pending = pendingLoad_;
    platform::anim::Library::load(
        Constants::EXTERNAL_STORAGE_URL + CAT_LIBRARY_FILE, 1.0f,
        [this, pending](std::shared_ptr<platform::anim::Library> loaded) {
            // The token is tested before any member is touched, because the game may be gone by
            // now. Nobody else will take the late library, so it is disposed of here.
            if (pending.expired()) {
                loaded->dispose();
                return;
            }
            catLibrary_ = std::move(loaded);
            pendingLoad_.reset();
        },
        // A failed load only means the skip comes without the cat.
        nullptr);
}

void MGAbstractSkipCat::handleClickSkip(platform::Event*) {
    // The hint control can recharge during a long solution step: one skip is enough.
    if (_isSkipped || isDestroyed) return;
    _isSkipped = true;
    isClickable = false;
    sendExternalAction("set_variable", {"VAR_ACH_CURRENT_MG_HINT_USED", "1"});
    // The action goes out to the host, which may destroy the game in response, so the flag is
    // tested again.
    if (isDestroyed) return;
    if (!catLibrary_ || catLibrary_->isDisposed() || !catLibrary_->hasSymbol(CAT_MOVIE)) {
        showSolutionFunc();
        return;
    }
    mcCatSolution = catLibrary_->createMovie(CAT_MOVIE);
    juggler()->add(mcCatSolution);
    mcCatSolution->setStopFrame(mcCatSolution->numFrames() - 1);
    mcCatSolution->goToAndPlay(0);
    addChild(mcCatSolution);
    mcCatSolution->setVisible(true);
    if (mcCatSolution->numFrames() <= 1) {
        onCatLastFrame();
        return;
    }
    catListener_ = mcCatSolution->addEventListener(platform::anim::Movie::LAST_FRAME,
                                                   [this](platform::Event&) { onCatLastFrame(); });
}

void MGAbstractSkipCat::onCatLastFrame() {
    if (!mcCatSolution) return;
    mcCatSolution->goToAndStop(mcCatSolution->numFrames() - 1);
    // The listener goes before the solution starts, so a further last frame cannot start it twice.
    if (catListener_) mcCatSolution->removeEventListener(platform::anim::Movie::LAST_FRAME, catListener_);
    catListener_ = 0;
    if (!isDestroyed) showSolutionFunc();
}

void MGAbstractSkipCat::solutionDone() { dispatchEventWith(EVT_MINIGAME_SKIP); }

void MGAbstractSkipCat::destructor() {
    if (isDestroyed) return;
    if (mcCatSolution) {
        // The movie is taken off the clock and the display before the library it was made from is
        // disposed of.
        juggler()->remove(mcCatSolution.get());
        mcCatSolution->stop();
        if (catListener_) mcCatSolution->removeEventListener(platform::anim::Movie::LAST_FRAME, catListener_);
        catListener_ = 0;
        mcCatSolution->removeFromParent(true);
        mcCatSolution.reset();
    }
    if (catLibrary_) catLibrary_->dispose();
    catLibrary_.reset();
    pendingLoad_.reset();
    showSolutionFunc = nullptr;
    MinigameAbstract::destructor();
}
