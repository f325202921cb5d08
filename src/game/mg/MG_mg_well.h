#pragma once
// The "mg_well" puzzle: eight moon tokens on a ring of bars and a centre, one place empty;
// a tapped token next to the empty place slides into it, and the game is won when every
// token stands on its own bar.
#include <array>
#include <memory>
#include <vector>

#include "mg/MGAbstractSkipCat.h"

class Place;
class Symbol;

class MG_mg_well : public MGAbstractSkipCat {
public:
    static constexpr double MOVE_TIME = 0.4;
    static constexpr double UP_SHIFT = 10;
    static constexpr int PLACES = 9;
    static constexpr int CENTRE = 8;

    MG_mg_well();
    ~MG_mg_well() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    // Whether slides can bring home the tokens standing on `placeOf` (token i on place
    // placeOf[i]; the empty place is the one left over).
    static bool isSolvable(const std::array<int, 8>& placeOf);
    // The place pairs a token slides between: the ring of bars, and the centre with the
    // even-numbered bars.
    static std::vector<std::pair<int, int>> linkTable();

    // Read-only views for a player driving the game from outside (the headless runs).
    const std::vector<std::shared_ptr<Symbol>>& tokens() const { return symbols; }
    const std::vector<std::unique_ptr<Place>>& placeList() const { return places; }
    const platform::DisplayObject* emptyMarker() const { return emptySymbol.get(); }
    bool acceptsTouches() const { return isClickable; }

protected:
    void getStage();
    void shuffle();
    void onTouch(platform::Event& event);
    Symbol* getItUnderMouse(platform::Point pt) const;
    bool isSymbolAdjacentToFree(const Symbol& symbol) const;
    void moveSymbolToEmptyPlace(Symbol& symbol);
    void onSymbolMoved();
    void checkDone();
    void showSolution();
    Place* placeAt(double x, double y) const;

    std::vector<std::shared_ptr<Symbol>> symbols;
    std::vector<std::unique_ptr<Place>> places;
    std::shared_ptr<platform::DisplayObject> emptySymbol;

private:
    platform::ListenerId touchListener_ = 0;
    bool done_ = false;
};
