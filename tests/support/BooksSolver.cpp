#include "support/BooksSolver.h"

#include <memory>

#include "MainController.h"
#include "mg/MG_mg_books.h"
#include "mg/books/Book.h"

namespace qftest {

namespace {
// The middle of a book's picture, in the game's coordinates.
platform::Point middle(const Book& book, const MG_mg_books& game) {
    const auto b = book.getBounds(&game);
    return {b.x + b.width / 2, b.y + b.height / 2};
}
}  // namespace

void BooksSolver::step(SolverRun& run, int frame) {
    auto* controller = run.controller();
    auto game = std::dynamic_pointer_cast<MG_mg_books>(controller ? controller->currentGame() : nullptr);
    if (!game) return;
    if (!touches_.empty()) {
        touches_.give(run, frame);
        // A few frames for the swap to begin before the board is read again.
        if (touches_.empty()) waitUntil_ = frame + 4;
        return;
    }
    if (frame < waitUntil_ || !game->readyForTouches() || game->heldBook()) return;
    std::shared_ptr<Book> misplaced, occupant;
    for (const auto& book : game->books())
        if (!book->isOnPlace()) {
            misplaced = book;
            break;
        }
    if (!misplaced) return;
    for (const auto& book : game->books())
        if (book->x() == misplaced->correctPt.x && book->y() == misplaced->correctPt.y) occupant = book;
    if (!occupant) return;
    // The drop target is looked for the cursor's height above the finger: release that far
    // below the occupant's middle.
    const platform::Point from = middle(*misplaced, *game);
    platform::Point to = middle(*occupant, *game);
    to.y += MG_mg_books::shiftY;
    touches_.drag(frame + 1, game->localToGlobal(from), game->localToGlobal(to), 8);
    ++swaps_;
    touches_.give(run, frame);
}

}  // namespace qftest
