#pragma once
// Base of every game: the skip plays the cat's solution movie from the shared cat
// library, then the game's own solution step.
#include <functional>
#include <memory>

#include "mg/MinigameAbstract.h"

namespace platform::anim {
class Movie;
}

class MGAbstractSkipCat : public MinigameAbstract {
public:
    static inline const std::string CAT_LIBRARY_FILE = "mg_cat_solution.zip";
    static inline const std::string CAT_MOVIE = "mc_cat_solution";

    MGAbstractSkipCat();

    void handleClickSkip(platform::Event* event = nullptr) override;
    void destructor() override;

    // Whether the cat library has arrived (for the host's tests and the games).
    bool catLibraryLoaded() const { return catLibrary_ != nullptr; }

protected:
    void solutionDone();

    std::shared_ptr<platform::anim::Movie> mcCatSolution;
    std::function<void()> showSolutionFunc;

private:
    void onCatLastFrame();

    std::shared_ptr<platform::anim::Library> catLibrary_;
    // Held while the cat library loads; dropping it makes a late result change nothing.
    std::shared_ptr<bool> pendingLoad_;
    platform::ListenerId catListener_ = 0;
};
