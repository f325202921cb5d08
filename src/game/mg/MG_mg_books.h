#pragma once
// The books: a shelf whose books make one picture is mixed up; dragging a book onto
// another swaps the two until every book is home, then a completion movie plays.
#include <memory>
#include <vector>

#include "mg/MGAbstractSkipCat.h"

class Book;
namespace platform::anim {
class Movie;
}

class MG_mg_books : public MGAbstractSkipCat {
public:
    static constexpr double TWEEN_TIME = 0.5;
    // The cursor book is drawn this far above the finger, and the drop target is looked
    // for there too.
    static constexpr float shiftY = 80;
    static constexpr float HOVER_SCALE = 1.1f;
    static constexpr float HELD_ALPHA = 0.1f;
    static constexpr float PREVIEW_ALPHA = 0.4f;

    MG_mg_books();
    ~MG_mg_books() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    const std::vector<std::shared_ptr<Book>>& books() const { return booksList; }
    // For a player reading the board: whether a touch is taken now, and the held book.
    bool readyForTouches() const { return isClickable; }
    const std::shared_ptr<Book>& heldBook() const { return bookInHand; }

protected:
    void getStage();
    void shuffle();
    void handleEnterFrame();
    void onTouch(platform::Event& event);
    std::shared_ptr<Book> getBookUnderMouse(platform::Point p) const;
    void showBookTmp();
    void getBookInHand();
    void swapbooks();
    void checkAllRight();
    void showSolution();
    std::shared_ptr<platform::DisplayObject> newPicture(const std::string& symbol) const;
    void bringToTop(const std::shared_ptr<platform::DisplayObject>& o);

    std::vector<std::shared_ptr<Book>> booksList;
    std::shared_ptr<Book> bookInHand;
    std::shared_ptr<Book> bookUnder;
    std::shared_ptr<platform::Sprite> imgBookTemp;
    std::shared_ptr<platform::DisplayObject> cursorBook;
    std::shared_ptr<platform::anim::Movie> mcCompleteAnima;

private:
    void addHandlers();
    void removeHandlers();

    platform::ListenerId frameListener_ = 0;
    platform::ListenerId touchListener_ = 0;
    platform::ListenerId completeListener_ = 0;
    bool completing_ = false;
};
