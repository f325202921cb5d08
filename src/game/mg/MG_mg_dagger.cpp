/*
 * Lets the player roll coloured balls along a network of touching circles until each rests on a
 * place of its own colour. getStage turns the drawn board into nodes and balls, records every
 * ball's drawn place as its home, and then shuffles. A tap selects a ball and a second tap on a
 * free place finds a node path, which becomes a list of points one pixel apart that the frame
 * handler walks along. Each roll ends by snapping balls to nodes and then calling checkDone, which
 * updates the hands, reopens input and detects the win. Positions must be snapped first, because
 * balls and nodes are matched by exact coordinates.
 */
#include "mg/MG_mg_dagger.h"

#include <cmath>
#include <numbers>

#include "mg/dagger/Ball.h"
#include "mg/dagger/Hand.h"
#include "mg/dagger/Node.h"
#include "platform/anim/Library.h"
#include "platform/anim/Transitions.h"
#include "platform/input/TouchEvent.h"
#include "platform/particles/ParticleSystem.h"
#include "qx/QXMath.h"
#include "qx/debug/Trace.h"

using platform::Transitions;
using qx::QXMath;

namespace {
const std::string SND_CLICK = "bgn_snd_libdaggerMG_chip_click.mp3";
const std::string SND_MOVE = "bgn_snd_libdaggerMG_chip_move.mp3";
const std::string SND_ARM = "bgn_snd_libdaggerMG_arm_move.mp3";
const std::string SND_WIN = "gen_snd_minigame_win.mp3";
const char* const HAND_NAMES[] = {"i_hand_01", "i_hand_02", "i_hand_03", "i_hand_04"};
const char* const HAND_COLORS[] = {"mc_ball_yellow", "mc_ball_green", "mc_ball_blue", "mc_ball_red"};
// The solution gathers all balls at this point before sending them home.
constexpr platform::Point SOLUTION_START{742, 500};

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// A trail of short-lived sparks: lives of 0.5 s give or take 0.4, thrown in all directions and
// pulled by gravity. They shrink and fade to alpha 0, and a destination factor of 1 adds their
// light to what lies beneath.
platform::ParticleSettings tailSettings() {
    platform::ParticleSettings s;
    s.emitterType = platform::ParticleSettings::EmitterType::Gravity;
    s.maxParticles = 400;
    s.lifespan = 0.5f, s.lifespanVariance = 0.4f;
    s.speed = 80, s.speedVariance = 40;
    s.angle = 270, s.angleVariance = 360;
    s.gravityX = 0, s.gravityY = 151.16f;
    s.startSize = 42.13f, s.startSizeVariance = 11.4f;
    s.finishSize = 3, s.finishSizeVariance = 2;
    s.startColor = {0.59f, 0.31f, 0.93f, 0.3f};
    s.finishColor = {1.0f, 0.31f, 0.96f, 0};
    s.blendFuncSource = 770;  // source alpha
    s.blendFuncDestination = 1;
    return s;
}

// Brings an angle in radians into -pi to pi, so rolling does not let the rotation grow without
// limit. For example 4 becomes 4 - 6.283 = -2.283.
float wrapAngle(double a) { return float(std::remainder(a, 2 * std::numbers::pi)); }
}  // namespace

MG_mg_dagger::MG_mg_dagger() { showSolutionFunc = [this] { showSolution(); }; }

MG_mg_dagger::~MG_mg_dagger() = default;

void MG_mg_dagger::setDifficulty(bool difficultyNormal) {
    MGAbstractSkipCat::setDifficulty(difficultyNormal);
    delayedCall([this] { getStage(); }, 0.01);
}

// Once the win is scheduled a skip is ignored, so the game is not ended a second way during the
// delay.
void MG_mg_dagger::handleClickSkip(platform::Event* event) {
    if (endScheduled_) return;
    MGAbstractSkipCat::handleClickSkip(event);
}

// Builds the board once; existing nodes or balls, or a skip during the delay, make it return. The
// order of the steps is strict: link the nodes, snap the balls, record homes while they stand as
// drawn, and only then shuffle.
void MG_mg_dagger::getStage() {
    if (!nodes.empty() || !pearls.empty() || _isSkipped) return;
    const std::string used = _difficultyNormal ? "i_hard" : "i_easy";
    const std::string unused = _difficultyNormal ? "i_easy" : "i_hard";
    for (const auto& name : {unused, unused + "_grid"})
        if (auto o = getChildByName(name)) o->removeFromParent(true);

    std::shared_ptr<platform::Texture> sparkTexture;
    if (library && !library->isDisposed() && library->isImageSymbol("mc_ball_blue"))
        sparkTexture = library->getImageTexture("mc_ball_blue");
    else
        qx::debug::_trace("mg_dagger: the library has no picture mc_ball_blue; the tail is drawn plain");
    tailPS = std::make_shared<platform::ParticleSystem>(tailSettings(), sparkTexture);
    tailPS->setTouchable(false);
    addChild(tailPS);
    juggler()->add(tailPS);

    auto board = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName(used));
    if (!board) qx::debug::_trace("mg_dagger: the library has no", used, "; only the skip ends the game");
    if (board) {
        // Walks a copy of the child list, since the loop takes children off the board. The nodes
        // and balls are filled in reverse drawing order, which decides who wins when a search
        // stops at the first match.
        const auto children = board->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const auto& child = *it;
            if (has(child->name(), CLASS_PATHLINEPOINT)) {
                auto node = std::make_shared<Node>();
                node->x = child->x();
                node->y = child->y();
                // Half the drawn width is the radius by which linkNodes decides what touches.
                // Nodes that are not open can be passed through but are not offered as resting
                // places.
                node->r = child->width() / 2;
                node->open = has(child->name(), CLASS_PATHLINEPOINTPLACE);
                child->removeFromParent(true);
                nodes.push_back(node);
            } else if (has(child->name(), CLASS_PREFIX_BALL)) {
                auto ball = std::make_shared<Ball>(child);
                addChild(ball);
                pearls.push_back(ball);
            }
        }
    }
    linkNodes(nodes);
    setPearlsToNodes();
    // The snapped position equals the node's, so nodeAt finds it. The node takes the ball's colour
    // for the win test, and the ball keeps the spot for the solution.
    for (const auto& ball : pearls) {
        if (Node* home = nodeAt({ball->x(), ball->y()})) {
            home->isPlace = true;
            home->nodeColor = ball->ballColor;
            ball->endPlace = {float(home->x), float(home->y)};
        }
    }
    if (board) board->removeFromParent(true);

    mcPearlSelected = getChildByName("i_pearl_selected");
    if (mcPearlSelected) {
        mcPearlSelected->setVisible(false);
        mcPearlSelected->setTouchable(false);
    }
    // This is shared by all hands as a static, so it is set before they are made and cleared in
    // destructor after they are disposed of.
    Hand::juggler = juggler();
    for (int i = 0; i < 4; ++i) {
        auto piece = getChildByName(HAND_NAMES[i]);
        if (!piece) qx::debug::_trace("mg_dagger: the library has no", HAND_NAMES[i]);
        auto hand = std::make_shared<Hand>(HAND_COLORS[i], piece);
        hand->reset();
        hands.push_back(hand);
    }

    // Only positions are exchanged, so the same nodes stay occupied and their busy flags remain
    // right. Both picks may be the same ball, which changes nothing.
    for (int i = 0; i < SHUFFLE_SWAPS && !pearls.empty(); ++i) {
        auto& a = pearls[std::size_t(QXMath::random() * double(pearls.size()))];
        auto& b = pearls[std::size_t(QXMath::random() * double(pearls.size()))];
        const platform::Point pa{a->x(), a->y()};
        a->setPosition(b->x(), b->y());
        b->setPosition(pa.x, pa.y);
    }

    touchListener_ = addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    // Besides testing for a win, this first call sets the hands to match the shuffled board and
    // opens the input.
    checkDone();
}

// Two nodes are neighbours when their circles touch or overlap: radii 20 and 15 link up to a
// distance of 35. The test is symmetric, so links run both ways. Neighbours are raw pointers into
// objects owned by the nodes list and are valid only as long as that list holds them.
void MG_mg_dagger::linkNodes(const std::vector<std::shared_ptr<Node>>& list) {
    for (const auto& a : list) {
        a->neighbours.clear();
        for (const auto& b : list) {
            if (a == b) continue;
            const double dx = a->x - b->x, dy = a->y - b->y, reach = a->r + b->r;
            if (dx * dx + dy * dy <= reach * reach) a->neighbours.push_back(b.get());
        }
    }
}

// Looks at open nodes only and compares squared distances; on a tie the earlier node wins. Null
// means there is no open node.
Node* MG_mg_dagger::getClosestNodeToPearl(const Ball& ball) const {
    Node* best = nullptr;
    double bestD = 0;
    for (const auto& n : nodes) {
        if (!n->open) continue;
        const double dx = n->x - ball.x(), dy = n->y - ball.y(), d = dx * dx + dy * dy;
        if (!best || d < bestD) best = n.get(), bestD = d;
    }
    return best;
}

// Rebuilds the busy flags from nothing, so the node a ball left becomes free without separate
// bookkeeping.
void MG_mg_dagger::setPearlsToNodes() {
    for (const auto& n : nodes) n->busy = false;
    for (const auto& ball : pearls) {
        Node* n = getClosestNodeToPearl(*ball);
        if (!n) continue;
        ball->setPosition(float(n->x), float(n->y));
        n->busy = true;
    }
}

// Exact comparison works because snapping, shuffling and the homes all use the same float
// conversion of the node's coordinates. A ball still between nodes normally yields null.
Node* MG_mg_dagger::nodeAt(platform::Point p) const {
    for (const auto& n : nodes)
        if (float(n->x) == p.x && float(n->y) == p.y) return n.get();
    return nullptr;
}

// Only a finished single tap counts. A ball takes precedence over a place, so tapping another ball
// changes the selection; a place matters only when a ball is selected.
void MG_mg_dagger::onTouch(platform::Event& event) {
    if (!isClickable || _isPaused || _isSkipped || isDestroyed) return;
    auto* touchEvent = event.as<platform::TouchEvent>();
    if (!touchEvent || !touchEvent->getTouch(this, platform::TouchPhase::ENDED) || !isTapSingle()) return;
    const platform::Point at{mouseX(), mouseY()};
    std::shared_ptr<Ball> ball;
    for (const auto& b : pearls) {
        platform::Rect r = b->getBounds(this);
        // Grows the ball's bounds by the margin on every side, hence twice the margin in width and
        // height, to make small balls easier to hit.
        r.x -= float(TAP_MARGIN), r.y -= float(TAP_MARGIN);
        r.width += float(2 * TAP_MARGIN), r.height += float(2 * TAP_MARGIN);
        if (r.contains(at.x, at.y)) {
            ball = b;
            break;
        }
    }
    Node* place = nullptr;
    for (const auto& n : nodes) {
        if (!n->open || n->busy) continue;
        const double dx = n->x - at.x, dy = n->y - at.y;
        if (dx * dx + dy * dy < PLACE_TAP_DISTANCE2) {
            place = n.get();
            break;
        }
    }
    if (ball) {
        playSound(SND_CLICK);
        currentPearl = ball;
        if (mcPearlSelected) {
            mcPearlSelected->setPosition(ball->x(), ball->y());
            mcPearlSelected->setVisible(true);
        }
        return;
    }
    if (place && currentPearl) {
        playSound(SND_MOVE);
        movePearlToNode(place);
        if (mcPearlSelected) mcPearlSelected->setVisible(false);
    }
}

// The toucher marks belong to one search and are cleared before the next. The result runs from
// target to start, and is empty when either end is null.
std::vector<Node*> MG_mg_dagger::getPath(Node* from, Node* to) {
    for (const auto& n : nodes) n->toucher = nullptr;
    std::vector<Node*> path;
    std::set<const Node*> entered;
    if (from && to) from->findPath(to, path, entered);
    return path;
}

// Input stays closed from here until checkDone runs at the end of the roll. Without a path nothing
// is started and the input stays open.
void MG_mg_dagger::movePearlToNode(Node* target) {
    currentPath = getPath(getClosestNodeToPearl(*currentPearl), target);
    if (currentPath.empty()) return;
    isClickable = false;
    getPixelPath();
    indexPath = 0;
    currentBallSpeed = BALL_SPEED;
    if (!frameListener_)
        frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { handleFrame(); });
}

// Adds one point per whole pixel, leaving out the start. A distance of 10.6 gives 10 points, the
// last 0.6 short of the node; the next stretch is measured from the node itself, so the shortfall
// does not build up.
void MG_mg_dagger::getPixelsBetweenNodes(const Node& from, const Node& to, std::vector<platform::Point>& out) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double d = std::sqrt(dx * dx + dy * dy), theta = std::atan2(dy, dx);
    const int steps = int(std::floor(d));
    for (int i = 1; i <= steps; ++i)
        out.push_back({float(from.x + i * std::cos(theta)), float(from.y + i * std::sin(theta))});
}

void MG_mg_dagger::getPixelPath() {
    currentPixelPath.clear();
    // The path runs from the target back to the start.
    for (std::size_t i = currentPath.size(); i > 1; --i)
        getPixelsBetweenNodes(*currentPath[i - 1], *currentPath[i - 2], currentPixelPath);
}

void MG_mg_dagger::handleFrame() {
    if (_isPaused || isDestroyed || !currentPearl) return;
    // The speed falls by a constant factor down to a minimum, so the ball starts fast and still
    // arrives. The index needs whole steps, hence the floor.
    currentBallSpeed = std::max(currentBallSpeed * BALL_SPEED_DECAY, BALL_SPEED_MIN);
    const int step = int(std::floor(currentBallSpeed));
    indexPath += step;
    // The last step may pass the end of the list, so the ball is not drawn on the final point;
    // snapping puts it exactly on the node. That must come before checkDone, which would otherwise
    // find no node under it.
    if (indexPath >= int(currentPixelPath.size())) {
        stopRoll();
        setPearlsToNodes();
        checkDone();
        return;
    }
    const platform::Point p = currentPixelPath[std::size_t(indexPath)];
    // Compared before the ball is moved, as it needs the old x. It sets the direction of spin;
    // straight up or down turns the same way as leftward.
    const bool right = p.x > currentPearl->x();
    currentPearl->setPosition(p.x, p.y);
    if (tailPS) {
        tailPS->setEmitterPosition(p.x, p.y);
        if (!tailPS->isEmitting()) tailPS->start();
    }
    const double turn = currentPearl->getRotationDiffBySpeed(step);
    currentPearl->setRotation(wrapAngle(currentPearl->rotation() + (right ? turn : -turn)));
}

// Ends the roll but leaves the ball where it is, so the caller has to place it. The points and the
// selection are cleared together with the listener that reads them.
void MG_mg_dagger::stopRoll() {
    if (frameListener_) removeEventListener(platform::Event::ENTER_FRAME, frameListener_);
    frameListener_ = 0;
    currentPath.clear();
    currentPixelPath.clear();
    currentPearl.reset();
    if (tailPS) tailPS->stop();
}

// Lights are rebuilt from zero on each call, one for every ball resting on its colour, and then
// each hand adjusts and reports whether the arm sound is due. A win needs every ball on a home of
// its colour; a ball between nodes is enough to prevent it.
void MG_mg_dagger::checkDone() {
    if (isDestroyed || endScheduled_) return;
    for (const auto& h : hands) h->resetLights();
    isClickable = true;
    // A board without balls (a broken library) is never solved; the skip ends it.
    bool solved = !pearls.empty();
    for (const auto& ball : pearls) {
        Node* n = nodeAt({ball->x(), ball->y()});
        if (!n) {
            solved = false;
            continue;
        }
        if (n->nodeColor == ball->ballColor)
            for (const auto& h : hands)
                if (h->color == ball->ballColor) h->turnLight();
        if (!n->isPlace || n->nodeColor != ball->ballColor) solved = false;
    }
    for (const auto& h : hands)
        if (h->update()) playSound(SND_ARM);
    if (!solved) return;
    isClickable = false;
    if (auto knife = getChildByName("i_knife")) juggler()->tween(knife, 0.5, Transitions::easeIn)->moveTo(knife->x(), knife->y() - 100);
    playSound(SND_WIN);
    // The end waits for the knife's rise; it is reported once.
    endScheduled_ = true;
    delayedCall([this] { handleClickDone(); }, END_DELAY);
}

// Balls fly one after another in duration: the first takes 1 s, the eleventh 2 s. Each landing
// calls checkDone, and the ones before the last find balls still in the air, so the win comes with
// the final arrival. With no balls there is no landing, so the end is reported directly.
void MG_mg_dagger::showSolution() {
    isClickable = false;
    if (mcPearlSelected) mcPearlSelected->setVisible(false);
    // A roll still under way gives way: every ball flies home now.
    if (frameListener_) stopRoll();
    currentPearl.reset();
    for (std::size_t k = 0; k < pearls.size(); ++k) {
        const auto& ball = pearls[k];
        juggler()->removeTweens(ball.get());
        ball->setPosition(SOLUTION_START.x, SOLUTION_START.y);
        auto tween = juggler()->tween(ball, 1 + double(k) / 10, Transitions::easeInOut);
        tween->moveTo(ball->endPlace.x, ball->endPlace.y);
        tween->onComplete = [this] { checkDone(); };
    }
    if (pearls.empty()) handleClickDone();
}

void MG_mg_dagger::destructor() {
    if (isDestroyed) return;
    if (touchListener_) removeEventListener(platform::TouchEvent::TOUCH, touchListener_);
    touchListener_ = 0;
    if (frameListener_) removeEventListener(platform::Event::ENTER_FRAME, frameListener_);
    frameListener_ = 0;
    // Nodes point at one another by raw pointer, so these links are cut before the list that owns
    // them is emptied.
    for (const auto& n : nodes) n->neighbours.clear(), n->toucher = nullptr;
    nodes.clear();
    pearls.clear();
    currentPearl.reset();
    currentPath.clear();
    currentPixelPath.clear();
    for (const auto& h : hands) h->dispose();
    hands.clear();
    if (tailPS) {
        tailPS->stop(true);
        tailPS->clear();
    }
    Hand::juggler.reset();
    mcPearlSelected.reset();
    MGAbstractSkipCat::destructor();
}
