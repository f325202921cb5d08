#pragma once
// The "mg_labyrinth" maze: four chalks drawn one after another through a circular maze to
// their targets without touching a wall or another chalk's trail.
#include <memory>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "platform/geom/Rect.h"

class ChalkBase;

class MG_mg_labyrinth : public MGAbstractSkipCat {
public:
    static constexpr int CHALKS = 4;

    MG_mg_labyrinth();
    ~MG_mg_labyrinth() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    // Decodes a run list with the first-run value of the map in force.
    std::vector<int> decompressArray(const std::vector<int>& runs) const;
    // The cell at integer offsets from the map's origin; outside the map a wall.
    int getCollArrayValue(int x, int y) const;
    // Whether the game point (cut toward zero) lies on a wall cell.
    bool hitTestCollArray(double x, double y) const;

    // Read-only views for whoever plays the game from outside (the scripted runs).
    bool acceptsTouches() const { return isClickable && !_isPaused && !_isSkipped && !chalks.empty(); }
    const std::vector<std::shared_ptr<ChalkBase>>& chalkHolders() const { return chalks; }
    int chalkInPlay() const { return currentChalkIndex; }
    bool isDrawing() const { return currentChalk != nullptr; }
    // The wall map's rectangle in game coordinates.
    platform::Rect mapRect() const { return {float(collStartX), float(collStartY), float(collWidth), float(collHeight)}; }

protected:
    void getStage();
    void onTouch(platform::Event& event);
    void setCurrentChalk();
    void startDraw();
    void handleDraw();
    void stopDraw();
    void addStroke(double x, double y);
    bool isCollision(double x, double y);
    bool hitTestChalk(const ChalkBase& chalk, double x, double y) const;
    void onCollision();
    void onDestination();
    void setNextChalk();
    bool checkDone();
    void moveButterflies();
    void showSolution();
    bool insideDestination(double x, double y) const;
    std::string soundFor(const char* moment) const;

    std::vector<std::shared_ptr<ChalkBase>> chalks;
    int currentChalkIndex = 0;
    std::shared_ptr<ChalkBase> currentChalk;
    std::shared_ptr<ChalkBase> collidedChalk;
    platform::Point shiftPt{0, 0};
    int collStartX = 0, collStartY = 0, collWidth = 0, collHeight = 0, startCompressedValue = 0, skipPix = 2;
    std::vector<int> collArray;
    std::shared_ptr<platform::DisplayObject> maze;
    std::shared_ptr<platform::DisplayObject> solution;

private:
    platform::ListenerId touchListener_ = 0;
    bool done_ = false;
};
