/*
 * Tests every drawn point against a grid of wall cells and against the stamps that make up the
 * other chalks' trails. getStage() decodes the grid for the chosen maze and wraps each chalk
 * picture in a holder; touches then run startDraw(), handleDraw() and stopDraw(). A stroke that
 * hits something or arrives goes through onCollision() or onDestination(), and both pick the next
 * chalk with setNextChalk(), where checkDone() looks for the win. currentChalk is null whenever
 * nothing is being drawn, while currentChalkIndex remembers whose turn it is.
 */
#include "mg/MG_mg_labyrinth.h"

#include <cmath>

#include "mg/labyrinth/ChalkBase.h"
#include "mg/labyrinth/CollisionData.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Transitions.h"
#include "platform/display/Image.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"
#include "qx/debug/Trace.h"

using platform::Transitions;

namespace {
const std::string SND_WIN = "gen_snd_minigame_win.mp3";
// Spacing of the samples along a stroke, in game units.
constexpr double STEP = 3;

// Rounds halves upward for negative values too: 1.5 gives 2 and -1.5 gives -1, where std::round
// would give -2.
int halfUp(double v) { return int(std::floor(v + 0.5)); }
}  // namespace

MG_mg_labyrinth::MG_mg_labyrinth() { showSolutionFunc = [this] { showSolution(); }; }

MG_mg_labyrinth::~MG_mg_labyrinth() = default;

void MG_mg_labyrinth::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    // The stage is set up a moment later; until then chalks is empty, which acceptsTouches() and
    // showSolution() both allow for.
    delayedCall([this] { getStage(); }, 0.01);
}

// Runs alternate between 0 and 1, beginning with startCompressedValue. With a start of 1, the runs
// 2, 3, 1 become 1 1 0 0 0 1. A run of zero adds no cells but still flips the value.
std::vector<int> MG_mg_labyrinth::decompressArray(const std::vector<int>& runs) const {
    std::vector<int> cells;
    cells.reserve(CollisionData::CELLS);
    int value = startCompressedValue;
    for (int count : runs) {
        if (count > 0) cells.insert(cells.end(), std::size_t(count), value);
        value = value ? 0 : 1;
    }
    return cells;
}

// The grid keeps one cell per skipPix units in both directions, so a row holds collWidth / skipPix
// cells. With skipPix 2 and a width of 100, the point (5, 3) rounds to column 3 of row 2 and lands
// on index 2 * 50 + 3 = 103.
int MG_mg_labyrinth::getCollArrayValue(int x, int y) const {
    // Held as a double so that the divisions below keep their fractions for rounding.
    const double c = skipPix;
    const long index = long(halfUp(halfUp(y / c) * collWidth / c)) + halfUp(x / c);
    // Points off the map's rectangle (or past its last cell) are walls.
    if (x < 0 || y < 0 || x >= collWidth || y >= collHeight || index < 0 || index >= long(collArray.size())) return 1;
    return collArray[std::size_t(index)];
}

bool MG_mg_labyrinth::hitTestCollArray(double x, double y) const {
    // A point that is not a number, or is absurdly far off, counts as wall before it is converted
    // to int, since converting a value out of range is undefined.
    if (!std::isfinite(x) || !std::isfinite(y)) return true;
    const double dx = std::trunc(x) - collStartX, dy = std::trunc(y) - collStartY;
    if (std::abs(dx) > 1e6 || std::abs(dy) > 1e6) return true;
    return getCollArrayValue(int(dx), int(dy)) == 1;
}

void MG_mg_labyrinth::getStage() {
    auto easyMaze = getChildByName("mg_maze_easy"), hardMaze = getChildByName("mg_maze_hard");
    auto easySolution = getChildByName("solution_easy"), hardSolution = getChildByName("solution_hard");
    skipPix = CollisionData::skipPix;
    // Set in both branches below, along with the map's origin, size and first-run value.
    const std::vector<int>* runs;
    if (!_difficultyNormal) {
        if (hardMaze) removeChild(hardMaze.get(), true);
        if (hardSolution) removeChild(hardSolution.get(), true);
        maze = easyMaze, solution = easySolution;
        collStartX = CollisionData::easyCollStartX, collStartY = CollisionData::easyCollStartY;
        collWidth = CollisionData::easycollWidth, collHeight = CollisionData::easycollHeight;
        startCompressedValue = CollisionData::easyStartCompressedValue;
        runs = &CollisionData::easyCompressedCollisionPixels;
    } else {
        if (easyMaze) removeChild(easyMaze.get(), true);
        if (easySolution) removeChild(easySolution.get(), true);
        maze = hardMaze, solution = hardSolution;
        collStartX = CollisionData::hardCollStartX, collStartY = CollisionData::hardCollStartY;
        collWidth = CollisionData::hardcollWidth, collHeight = CollisionData::hardcollHeight;
        startCompressedValue = CollisionData::hardStartCompressedValue;
        runs = &CollisionData::hardCompressedCollisionPixels;
    }
    // Has to follow the choice above, because decoding reads startCompressedValue.
    collArray = decompressArray(*runs);
    if (solution) {
        solution->setAlpha(0.35f);
        solution->setVisible(false);
    }
    for (int i = 0; i < CHALKS; ++i) {
        const std::string name = "i_chalk_" + std::to_string(i);
        auto picture = getChildByName(name);
        if (!picture || !maze) {
            qx::debug::_trace("mg_labyrinth: the library lacks", name, "or the maze; the game waits for the skip");
            // All or nothing: one gap discards the chalks made so far and returns before the touch
            // listener is added. The empty list also makes showSolution() finish at once.
            for (auto& c : chalks) c->dispose();
            chalks.clear();
            return;
        }
        auto chalk = std::make_shared<ChalkBase>();
        chalk->mcDest = getChildByName(name + "_destination");
        chalk->mcLeaf = getChildByName(name + "_leaf");
        chalk->mcButterfly = std::dynamic_pointer_cast<platform::anim::Movie>(getChildByName(name + "_butt"));
        chalk->mcPipe = getChildByName(name + "_pipe");
        chalk->juggler = juggler();
        chalk->brushName = name + "_brush";
        chalk->mcChalk = picture;
        // The home position is read from the picture before the picture is moved to the holder's
        // origin below.
        chalk->originPt = {picture->x(), picture->y()};
        chalk->setPosition(picture->x(), picture->y());
        chalk->destinationReset();
        chalks.push_back(chalk);
        // The holder takes over the picture's place on the board and the picture sits at 0, 0
        // inside it, so it appears where it was while the holder is what moves.
        picture->removeFromParent();
        picture->setPosition(0, 0);
        chalk->originalRotation = picture->rotation();
        chalk->addChild(picture);
        addChild(chalk);
        // soundFor() derives the sound's number from this name.
        chalk->setName(name);
    }
    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    isClickable = true;
    for (auto& c : chalks) c->setVisible(false);
    chalks[0]->setVisible(true);
    currentChalk.reset();
    currentChalkIndex = 0;
}

void MG_mg_labyrinth::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped) return;
    auto* touch = event.as<platform::TouchEvent>();
    if (!touch) return;
    // One action per event. MOVED needs a chalk in hand, so after a crash or an arrival the finger
    // has to be put down again before anything more is drawn.
    if (touch->getTouch(this, platform::TouchPhase::BEGAN)) startDraw();
    else if (touch->getTouch(this, platform::TouchPhase::MOVED) && currentChalk) handleDraw();
    else if (touch->getTouch(this, platform::TouchPhase::ENDED)) stopDraw();
}

// Hides all the holders and shows just the one whose turn it is, which also becomes the chalk in
// hand.
void MG_mg_labyrinth::setCurrentChalk() {
    for (auto& c : chalks) c->setVisible(false);
    currentChalk = chalks[std::size_t(currentChalkIndex)];
    currentChalk->setVisible(true);
}

// Sounds are numbered from 1 and chalks from 0: "fail" for i_chalk_2 gives
// snd_bgn_isl04MG_fail_03.mp3. With no chalk in hand, the one at currentChalkIndex lends its name.
std::string MG_mg_labyrinth::soundFor(const char* moment) const {
    int n = 1;
    const std::string& name = currentChalk ? currentChalk->name() : chalks[std::size_t(currentChalkIndex)]->name();
    for (int i = 1; i < CHALKS; ++i)
        if (name == "i_chalk_" + std::to_string(i)) n = i + 1;
    return std::string("snd_bgn_isl04MG_") + moment + "_0" + std::to_string(n) + ".mp3";
}

// A stroke may begin anywhere on the board, since the chalk follows the finger at a distance and
// need not be touched itself.
void MG_mg_labyrinth::startDraw() {
    setCurrentChalk();
    playSound(soundFor("click"));
    // Comes before the lines that move mcDraw, the container that collects this stroke's stamps.
    currentChalk->drawStarted();
    // The trail lies right below the maze picture, which covers it but for the corridors.
    currentChalk->mcDraw->removeFromParent();
    addChildAt(currentChalk->mcDraw, maze ? getChildIndex(maze.get()) : 0);
    // The gap between finger and chalk, kept for the whole stroke: a chalk at 100 under a finger
    // at 130 gives 30, and a finger at 135 then puts it at 105.
    shiftPt = {touchBeganPt.x - currentChalk->x(), touchBeganPt.y - currentChalk->y()};
}

void MG_mg_labyrinth::handleDraw() {
    const double tx = touchMovePt.x - shiftPt.x, ty = touchMovePt.y - shiftPt.y;
    const double px = currentChalk->x(), py = currentChalk->y();
    // Points from the new position back to the old one, the direction in which the samples are
    // walked.
    const double dx = px - tx, dy = py - ty;
    if (std::abs(dx) > STEP || std::abs(dy) > STEP) {
        // From the new point back towards the chalk, so a fast finger cannot jump a wall.
        const double n = qx::QXGeom::distance(tx, ty, px, py) / STEP;
        const double sx = dx / n, sy = dy / n;
        double cx = tx, cy = ty;
        for (int i = 0; i < n; ++i) {
            if (isCollision(cx, cy)) {
                onCollision();
                return;
            }
            addStroke(cx, cy);
            cx += sx, cy += sy;
            if (insideDestination(cx, cy)) {
                onDestination();
                return;
            }
        }
        // The chalk itself moves only once all the samples have passed.
        currentChalk->setPosition(float(tx), float(ty));
        currentChalk->rotateRandom();
        return;
    }
    // A short move is tested at its single new point, before the chalk is moved there.
    if (isCollision(tx, ty)) {
        onCollision();
        return;
    }
    currentChalk->setPosition(float(tx), float(ty));
    currentChalk->rotateRandom();
    addStroke(tx, ty);
    if (insideDestination(tx, ty)) onDestination();
}

// The target's bounds are taken in this game's coordinates, the same as the stroke's. The right
// and bottom edges lie outside, and a chalk without a target never arrives.
bool MG_mg_labyrinth::insideDestination(double x, double y) const {
    if (!currentChalk || !currentChalk->mcDest) return false;
    const auto b = currentChalk->mcDest->getBounds(this);
    return x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height;
}

void MG_mg_labyrinth::stopDraw() { currentChalk.reset(); }

void MG_mg_labyrinth::addStroke(double x, double y) {
    std::shared_ptr<platform::DisplayObject> stamp;
    if (library && !library->isDisposed()) {
        if (auto texture = library->getImageTexture(currentChalk->brushName))
            stamp = std::make_shared<platform::Image>(texture);
    }
    // Without its brush a chalk still leaves a trail that counts, only unseen.
    if (!stamp) stamp = std::make_shared<platform::Sprite>();
    // The random shift roughens the line. hitTestChalk() measures from these shifted positions, so
    // they also decide where a trail can be hit.
    stamp->setPosition(float(x + qx::QXMath::randomNum(-6, -3)), float(y + qx::QXMath::randomNum(-6, -3)));
    stamp->setTouchable(false);
    currentChalk->mcDraw->addChild(stamp);
}

// Within 3 units of a stamp counts as a hit (9 is 3 squared); exactly 3 does not. A chalk with no
// trail container cannot be hit.
bool MG_mg_labyrinth::hitTestChalk(const ChalkBase& chalk, double x, double y) const {
    if (!chalk.mcDraw) return false;
    for (const auto& stamp : chalk.mcDraw->children())
        if (qx::QXGeom::distanceSquare(stamp->x(), stamp->y(), x, y) < 9) return true;
    return false;
}

bool MG_mg_labyrinth::isCollision(double x, double y) {
    // Cleared first, so that after a wall hit onCollision() does not find a chalk left from an
    // earlier test.
    collidedChalk.reset();
    if (hitTestCollArray(x, y)) return true;
    for (const auto& chalk : chalks) {
        // A chalk may cross its own line; its fresh stamps lie so close that it could otherwise
        // hit them at once.
        if (chalk == currentChalk) continue;
        if (hitTestChalk(*chalk, x, y)) {
            collidedChalk = chalk;
            return true;
        }
    }
    return false;
}

// The chalk in hand loses its stroke, and when it ran into another trail, that trail's owner is
// reset too. The sound comes first because its name depends on the current chalk.
void MG_mg_labyrinth::onCollision() {
    playSound(soundFor("fail"));
    currentChalk->mcDraw->removeFromParent();
    currentChalk->destinationReset();
    if (collidedChalk) {
        collidedChalk->destinationReset();
        collidedChalk.reset();
    }
    setNextChalk();
    // setNextChalk() has just put the next chalk in hand; letting go of it keeps a finger that is
    // still down from drawing with it.
    currentChalk.reset();
}

void MG_mg_labyrinth::onDestination() {
    playSound(soundFor("finish"));
    currentChalk->destinationReached();
    setNextChalk();
    currentChalk.reset();
}

// Picks the lowest-numbered chalk not yet at its target, so one knocked back by a collision is
// taken before later ones. When all have arrived, the choice stays as it was.
void MG_mg_labyrinth::setNextChalk() {
    if (checkDone()) return;
    for (int i = 0; i < CHALKS; ++i) {
        if (!chalks[std::size_t(i)]->isOnDestination) {
            currentChalkIndex = i;
            break;
        }
    }
    setCurrentChalk();
}

bool MG_mg_labyrinth::checkDone() {
    // Without this an empty list would pass the loop below and count as a win.
    if (chalks.empty()) return false;
    for (const auto& c : chalks)
        if (!c->isOnDestination) return false;
    // Later calls still report the win but do not play the sound or schedule the ending again.
    if (done_) return true;
    done_ = true;
    playSound(SND_WIN);
    isClickable = false;
    moveButterflies();
    // Leaves time for the butterflies, the last of which starts after 0.33 seconds and flies for
    // 0.3.
    delayedCall([this] { handleClickDone(nullptr); }, 1.3);
    return true;
}

void MG_mg_labyrinth::moveButterflies() {
    for (std::size_t i = 0; i < chalks.size(); ++i) {
        auto& chalk = chalks[i];
        if (!chalk->mcButterfly || !chalk->mcDest) continue;
        chalk->mcButterfly->play();
        const auto b = chalk->mcDest->getBounds(this);
        auto fly = juggler()->tween(chalk->mcButterfly, 0.3, Transitions::easeInOut);
        fly->moveTo(b.x + b.width / 2, b.y + b.height / 2);
        // Staggers the starts by a ninth of a second: 0, 0.11, 0.22 and 0.33.
        fly->setDelay(double(i) / 9);
    }
}

void MG_mg_labyrinth::showSolution() {
    if (chalks.empty()) {
        handleClickDone(nullptr);
        return;
    }
    // Drops a stroke in progress, so a later MOVED event has no chalk to act on.
    currentChalk.reset();
    for (auto& chalk : chalks) {
        // Every chalk is first reset and its trail cleared, whether finished or not, and only then
        // marked as arrived, so all of them pass checkDone().
        chalk->destinationReset();
        chalk->clearDraw();
        chalk->destinationReached();
    }
    if (solution) {
        solution->setVisible(true);
        solution->setAlpha(0);
        juggler()->tween(solution, 1)->fadeTo(0.35);
    }
    // Gives the solution picture its one-second fade and a second more on show before the win is
    // declared.
    delayedCall([this] { checkDone(); }, 2);
}

void MG_mg_labyrinth::destructor() {
    // A repeated call returns here, before the base class is called again.
    if (isDestroyed) return;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    // The holders are disposed while the list still owns them; it is emptied only afterwards.
    for (auto& chalk : chalks) chalk->dispose();
    collArray.clear();
    currentChalk.reset();
    collidedChalk.reset();
    chalks.clear();
    solution.reset();
    maze.reset();
    MGAbstractSkipCat::destructor();
}
