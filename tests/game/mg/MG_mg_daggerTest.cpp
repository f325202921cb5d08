/*
 * Checks the ball-rolling puzzle at two levels. The plain tests build small node graphs by hand
 * and look at linking, path search and path points. The fixture tests open a whole game from
 * library data, drive it through taps and simulated time, and read its public state together with
 * the sounds and end events that the host has recorded. Taps start rolls, rolls change which nodes
 * are busy, and busy nodes decide which later rolls are possible, so most scenarios depend on the
 * order of their moves. A small search at the end of this chain finds winning moves for whatever
 * the shuffle dealt.
 */
#include "mg/MG_mg_dagger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <set>

#include "Constants.h"
#include "game/mg/MinigameFixture.h"
#include "mg/dagger/Ball.h"
#include "mg/dagger/Hand.h"
#include "mg/dagger/Node.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/particles/ParticleSystem.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"

namespace {

// These strings are compared whole with the entries in host.requests, so each must match the
// game's request to the letter, including the command word in front of the file name.
const std::string SND_CLICK = "play_sound bgn_snd_libdaggerMG_chip_click.mp3";
const std::string SND_MOVE = "play_sound bgn_snd_libdaggerMG_chip_move.mp3";
const std::string SND_ARM = "play_sound bgn_snd_libdaggerMG_arm_move.mp3";
const std::string SND_WIN = "play_sound gen_snd_minigame_win.mp3";

// The using-declarations make these base members public here, so tests can read and set them
// directly. The fixture opens the game as this type.
struct Dagger : MG_mg_dagger {
    using MG_mg_dagger::getClosestNodeToPearl;
    using MG_mg_dagger::isClickable;
    using MG_mg_dagger::nodeAt;
};

// With the default radius of 20, two nodes 40 apart just touch, since 20 + 20 = 40. The graph
// below is laid out on that spacing.
std::shared_ptr<Node> node(double x, double y, double r = 20) {
    auto n = std::make_shared<Node>();
    n->x = x, n->y = y, n->r = r;
    return n;
}

TEST(DaggerPaths, TheFirstDepthFirstWayIsTakenAndBusyNodesBlock) {
    // S at the left, T two steps to its right through B; a detour S-A-C-D-T over the top
    // comes first in list order.
    auto S = node(0, 0), A = node(0, -40), C = node(40, -40), D = node(80, -40), B = node(40, 0), T = node(80, 0);
    // List order matters: it sets the order of each node's neighbours, and the search tries
    // neighbours in that order. Moving B ahead of A here would change the expected paths.
    const std::vector<std::shared_ptr<Node>> list{S, A, C, D, B, T};
    MG_mg_dagger::linkNodes(list);
    // Links must run both ways, because a ball may have to travel back along any of them.
    for (const auto& a : list)
        for (const Node* b : a->neighbours)
            EXPECT_NE(std::find(b->neighbours.begin(), b->neighbours.end(), a.get()), b->neighbours.end());
    // A and B are both 40 away from S. C is about 56.6 away, more than the two radii together, so
    // it is not linked.
    EXPECT_EQ(S->neighbours, (std::vector<Node*>{A.get(), B.get()}));
    // Touching circles link; a diagonal does not.
    EXPECT_EQ(C->neighbours, (std::vector<Node*>{A.get(), D.get(), B.get()}));

    // One set of nodes serves all three searches, so toucher is cleared on every node first;
    // nothing stored there by one search can steer the next. The busy flags are left alone, as
    // they are what the cases vary.
    auto find = [&] {
        for (const auto& n : list) n->toucher = nullptr;
        std::vector<Node*> path;
        std::set<const Node*> entered;
        S->findPath(T.get(), path, entered);
        return path;
    };
    // The path comes back with the goal first and the start last. It has five nodes although S-B-T
    // would need only three: the search keeps the first way it finds, not the shortest.
    EXPECT_EQ(find(), (std::vector<Node*>{T.get(), D.get(), C.get(), A.get(), S.get()}));
    D->busy = true;
    // With D shut, the search still goes through A to C, then falls back on C's last neighbour, B.
    // It does not return to S to try the direct link.
    EXPECT_EQ(find(), (std::vector<Node*>{T.get(), B.get(), C.get(), A.get(), S.get()}));
    B->busy = true;
    // T touches only D and B, so with both busy no way is left and the path stays empty.
    EXPECT_TRUE(find().empty());
}

// From (0, 0) to (3, 4) the distance is 5 and one unit step is (0.6, 0.8), which gives five
// points, the last on the node. From (3, 4) to (3, 6.5) the distance is 2.5, so only y = 5 and y =
// 6 are produced.
TEST(DaggerPaths, PointsLieOneUnitApartWithoutTheFirstNode) {
    Node a, b, c;
    a.x = 0, a.y = 0, b.x = 3, b.y = 4, c.x = 3, c.y = 6.5;
    std::vector<platform::Point> pts;
    MG_mg_dagger::getPixelsBetweenNodes(a, b, pts);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_NEAR(pts[0].x, 0.6, 1e-5);
    EXPECT_NEAR(pts[4].x, 3, 1e-5);  // a whole distance ends on the node
    // Emptied so that the next count covers the second pair of nodes alone.
    pts.clear();
    MG_mg_dagger::getPixelsBetweenNodes(b, c, pts);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[1].y, 6, 1e-5);  // short of the node by the fraction
}

struct DaggerGame : MinigameFixture {
    DaggerGame() : MinigameFixture(109) {}

    // The flag chooses between the normal board (true) and the casual one (false); the fixture
    // name selects the library data to load.
    std::shared_ptr<Dagger> open(bool normal = true, const std::string& fixture = "mg_dagger") {
        return openGame<Dagger>(fixture, normal, 0.02);
    }

    // Frames until the roll under way has ended.
    void roll(Dagger& game) {
        // An empty path means that no roll is under way. The limit of 600 frames keeps a ball that
        // never arrives from hanging the test, and the loop also stops once the host has torn the
        // game down, as a winning move may lead to that.
        for (int i = 0; i < 600 && !host.tornDown && !game.currentPixelPath.empty(); ++i) frame();
    }
    // Taps the ball, then the place, and lets it roll.
    void move(Dagger& game, const Ball& ball, const Node& to) {
        // The first tap selects and the second sends. Nothing here checks that the ball arrived:
        // if the place cannot be reached the path stays empty, roll returns at once and the ball
        // stays where it was.
        host.tap(ball.x(), ball.y());
        host.tap(float(to.x), float(to.y));
        roll(game);
    }

};

// Fourteen stopping places, of which twelve are homes, hold twelve balls, so two places are free
// at the start. The later tests rely on those two spares.
TEST_F(DaggerGame, SetUpReadsTheBoardAndShufflesTheBallsAmongTheHomes) {
    auto game = open();
    ASSERT_EQ(game->pearls.size(), 12u);
    EXPECT_EQ(game->getChildByName("i_easy"), nullptr);
    EXPECT_EQ(game->getChildByName("i_easy_grid"), nullptr);
    EXPECT_EQ(game->getChildByName("i_hard"), nullptr);
    EXPECT_NE(game->getChildByName("i_hard_grid"), nullptr);
    int places = 0, homes = 0, busy = 0;
    // The flags are added up as 0 or 1, so each sum is the number of nodes that have the flag set.
    for (const auto& n : game->nodes) places += n->open, homes += n->isPlace, busy += n->busy;
    EXPECT_EQ(places, 14);
    EXPECT_EQ(homes, 12);
    EXPECT_EQ(busy, 12);
    for (const auto& b : game->pearls) {
        Node* at = game->nodeAt({b->x(), b->y()});
        ASSERT_NE(at, nullptr);
        EXPECT_TRUE(at->isPlace && at->busy);
        EXPECT_TRUE(game->nodeAt(b->endPlace)->isPlace);
        // A higher child index is drawn later, so this keeps each ball in front of the particle
        // trail.
        EXPECT_GT(game->getChildIndex(b.get()), game->getChildIndex(game->tailPS.get()));
    }
    EXPECT_EQ(game->tailPS->maxNumParticles(), 400);
    EXPECT_FALSE(game->tailPS->isEmitting());
    EXPECT_EQ(game->hands.size(), 4u);
    EXPECT_TRUE(game->isClickable);
    EXPECT_TRUE(host.ends.empty());
    // The lights burn for the balls the shuffle left on homes of their colour.
    int lit = 0, home = 0;
    // A hand's _good is its number of burning lights. The sum over the hands must equal the number
    // of balls standing on a node of their own colour, counted independently below.
    for (const auto& h : game->hands) lit += h->_good;
    for (const auto& b : game->pearls) home += game->nodeAt({b->x(), b->y()})->nodeColor == b->ballColor;
    EXPECT_EQ(lit, home);
}

TEST_F(DaggerGame, TheRollSpeedDecaysToItsFloorAndTheBallTurnsWithItsDirection) {
    auto game = open();
    auto ball = game->pearls[0];
    game->currentPearl = ball;
    // Puts the game by hand into the state of a running roll: a current ball, input off, and a
    // path to follow. No tap or path search is involved.
    game->isClickable = false;
    // Only a roll to the right gives a positive turn. Rolls to the left, up and down all turn the
    // other way, so a vertical roll is treated like one to the left.
    struct Case {
        float dx, dy;
        bool clockwise;
    } cases[] = {{1, 0, true}, {-1, 0, false}, {0, -1, false}, {0, 1, false}};
    for (const auto& c : cases) {
        game->currentPearl = ball;
        game->currentPixelPath.clear();
        // The points lie one unit apart, as real paths do, so the index advance equals the
        // distance covered. At no more than 23 points a frame, 40 frames use at most 920 of the
        // 2000 points and the roll cannot end during the measurement.
        for (int i = 1; i <= 2000; ++i) game->currentPixelPath.push_back({ball->x() + c.dx * i, ball->y() + c.dy * i});
        game->indexPath = 0;
        game->currentBallSpeed = MG_mg_dagger::BALL_SPEED;
        ball->setRotation(0);
        std::vector<int> steps;
        int last = 0;
        for (int f = 0; f < 40; ++f) {
            game->handleFrame();
            // The growth of indexPath within one frame is that frame's step in whole points.
            steps.push_back(game->indexPath - last);
            last = game->indexPath;
            // The step is a whole number while the speed is not: frame 35 already steps 8 points
            // although the speed is still above 8. The floor itself is reached exactly within the
            // following frames.
            if (f == 35) EXPECT_GT(game->currentBallSpeed, 8);
        }
        EXPECT_EQ(steps[0], 23);
        EXPECT_EQ(steps[35], 8);
        EXPECT_DOUBLE_EQ(game->currentBallSpeed, 8);
        for (int f = 36; f < 40; ++f) EXPECT_EQ(steps[std::size_t(f)], 8);
        // The first step's turn: the distance over the radius.
        game->currentPixelPath.clear();
        // The ball has moved during the 40 frames, so the path is laid again from where it now
        // stands. With speed, index and rotation reset, the next frame is a first step of 23
        // points once more.
        for (int i = 1; i <= 2000; ++i) game->currentPixelPath.push_back({ball->x() + c.dx * i, ball->y() + c.dy * i});
        game->indexPath = 0;
        game->currentBallSpeed = MG_mg_dagger::BALL_SPEED;
        ball->setRotation(0);
        game->handleFrame();
        const double expected = ball->getRotationDiffBySpeed(23);
        EXPECT_NEAR(ball->rotation(), c.clockwise ? expected : -expected, 1e-5) << c.dx << "," << c.dy;
        EXPECT_TRUE(game->tailPS->isEmitting());
    }
    game->currentPixelPath.clear();
}

TEST_F(DaggerGame, ARollSnapsOntoTheTargetAndRelightsTheHands) {
    auto game = open();
    // A spare place: the first free stopping place; a ball that can reach it.
    Node* spare = nullptr;
    // The loop does not stop at a match, so spare ends up as the last free open node in list
    // order.
    for (const auto& n : game->nodes)
        if (n->open && !n->busy) spare = n.get();
    ASSERT_NE(spare, nullptr);
    std::shared_ptr<Ball> ball;
    // The shuffle decides which balls are walled in, so the test runs the game's own search for
    // one ball after another and takes the first with a way to the spare place. As in the game, a
    // path that stays empty means there is no way.
    for (const auto& b : game->pearls) {
        game->currentPearl = b;
        for (const auto& n : game->nodes) n->toucher = nullptr;
        std::vector<Node*> path;
        std::set<const Node*> entered;
        game->getClosestNodeToPearl(*b)->findPath(spare, path, entered);
        if (!path.empty()) {
            ball = b;
            break;
        }
    }
    // The probing left a ball in currentPearl. It is cleared so that the next tap is a fresh
    // selection and not a second tap on top of an old one.
    game->currentPearl.reset();
    ASSERT_NE(ball, nullptr);
    // Looked up before the roll, because afterwards the ball's position leads to the new node. The
    // busy flag has to pass from this node to the spare one.
    Node* from = game->nodeAt({ball->x(), ball->y()});
    host.tap(ball->x(), ball->y());
    EXPECT_EQ(host.requests.back(), SND_CLICK);
    EXPECT_TRUE(game->mcPearlSelected->visible());
    host.tap(float(spare->x), float(spare->y));
    EXPECT_EQ(host.requests.back(), SND_MOVE);
    EXPECT_FALSE(game->mcPearlSelected->visible());
    EXPECT_FALSE(game->isClickable);
    // The path's last point is never stood on; the snap puts the ball on the centre.
    frame();
    EXPECT_FALSE(game->currentPixelPath.empty());
    roll(*game);
    EXPECT_FLOAT_EQ(ball->x(), float(spare->x));
    EXPECT_FLOAT_EQ(ball->y(), float(spare->y));
    EXPECT_TRUE(spare->busy);
    EXPECT_FALSE(from->busy);
    EXPECT_TRUE(game->isClickable);
    EXPECT_EQ(game->currentPearl, nullptr);
    EXPECT_FALSE(game->tailPS->isEmitting());
    // Every light on is fading in again.
    int fading = 0;
    // Burning lights fill a hand's list from the front, so indices below _good are the lit ones.
    // Right after the landing each of them is nearly transparent; 0.35 seconds later all are at
    // full strength.
    for (const auto& h : game->hands)
        for (int i = 0; i < h->_good; ++i) fading += h->lights[std::size_t(i)]->alpha() < 0.2f;
    int lit = 0;
    for (const auto& h : game->hands) lit += h->_good;
    EXPECT_EQ(fading, lit);
    host.advance(0.35);
    for (const auto& h : game->hands)
        for (int i = 0; i < h->_good; ++i) EXPECT_FLOAT_EQ(h->lights[std::size_t(i)]->alpha(), 1);
}

TEST_F(DaggerGame, AnUnreachablePlaceRollsNothingAndKeepsTheSelection) {
    auto game = open();
    // A top stub: inner place next to the corridor, outer place beyond it.
    auto at = [&](double x, double y) { return game->nodeAt({float(x), float(y)}); };
    Node* inner = at(360, 252);
    Node* outer = at(360, 196);
    ASSERT_TRUE(inner && outer && inner->busy && outer->busy);
    std::vector<Node*> spares;
    for (const auto& n : game->nodes)
        if (n->open && !n->busy) spares.push_back(n.get());
    ASSERT_EQ(spares.size(), 2u);
    // Compares coordinates exactly, which works because balls at rest stand on the node's centre
    // converted to float. The result is null when no ball is there, so callers must pass an
    // occupied node.
    auto ballOn = [&](Node* n) {
        for (const auto& b : game->pearls)
            if (b->x() == float(n->x) && b->y() == float(n->y)) return b;
        return std::shared_ptr<Ball>();
    };
    // Order matters: the inner ball has to leave first, because the outer one can only get out
    // through the inner place. Afterwards the outer place and spares[1] are free, while spares[0]
    // and the inner place are taken.
    move(*game, *ballOn(inner), *spares[0]);
    move(*game, *ballOn(outer), *inner);
    ASSERT_FALSE(outer->busy);
    // The outer place is free but the inner ball shuts it off.
    auto other = ballOn(spares[0]);
    host.tap(other->x(), other->y());
    // The refused tap must add exactly one request, the move sound. The marker disappears, yet
    // currentPearl stays set, which is why the next tap on a reachable place needs no new
    // selection.
    const std::size_t before = host.requests.size();
    host.tap(float(outer->x), float(outer->y));
    EXPECT_EQ(host.requests.size(), before + 1);
    EXPECT_EQ(host.requests.back(), SND_MOVE);
    EXPECT_FALSE(game->mcPearlSelected->visible());
    EXPECT_TRUE(game->isClickable);
    EXPECT_EQ(game->currentPearl, other);
    EXPECT_TRUE(game->currentPixelPath.empty());
    // A reachable place still takes it.
    host.tap(float(spares[1]->x), float(spares[1]->y));
    roll(*game);
    EXPECT_TRUE(spares[1]->busy);
}

// Best-first over the placements of the colours on the stopping places; a move takes a
// ball to a free place its way reaches, busy places blocking.
std::vector<std::pair<int, int>> plan(Dagger& game) {
    // Each returned pair is a start and a target index into the open nodes in list order. A caller
    // must build its own list with the same filter and order, or the indices point at other
    // places.
    std::vector<Node*> places;
    for (const auto& n : game.nodes)
        if (n->open) places.push_back(n.get());
    std::map<const Node*, int> index;
    for (std::size_t i = 0; i < places.size(); ++i) index[places[i]] = int(i);
    std::string start(places.size(), '.');
    // A board is a string with one character per place: '.' for a free one, otherwise the
    // character at index 8 of the colour name. Colour names therefore need at least nine
    // characters and must differ in the ninth.
    for (const auto& b : game.pearls) start[std::size_t(index[game.nodeAt({b->x(), b->y()})])] = b->ballColor[8];
    // Counts the balls that are not on a home of their colour. A ball on a place without a colour
    // always counts, so zero means that the board is solved.
    auto misplaced = [&](const std::string& s) {
        int m = 0;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] != '.' && (places[i]->nodeColor.empty() || places[i]->nodeColor[8] != s[i])) ++m;
        return m;
    };
    // Breadth-first walk from one place. Nodes outside the index are corridor and let the ball
    // through, free places are both targets and passages, and occupied places stop the walk. The
    // start is marked as seen, so it is never offered as a target.
    auto reach = [&](const std::string& s, int from) {
        std::set<const Node*> seen{places[std::size_t(from)]};
        std::queue<const Node*> q;
        q.push(places[std::size_t(from)]);
        std::vector<int> out;
        while (!q.empty()) {
            const Node* n = q.front();
            q.pop();
            for (const Node* m : n->neighbours) {
                if (seen.count(m)) continue;
                const auto it = index.find(m);
                if (it != index.end() && s[std::size_t(it->second)] != '.') continue;
                seen.insert(m);
                if (it != index.end()) out.push_back(it->second);
                q.push(m);
            }
        }
        return out;
    };
    using Item = std::pair<int, std::string>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    std::map<std::string, std::pair<std::string, std::pair<int, int>>> from;
    std::map<std::string, int> depth{{start, 0}};
    // The priority is three times the misplaced balls plus the moves made. From 5 misplaced (15),
    // a move that brings a ball home scores 4 * 3 + 1 = 13 and one that does not scores 16, so
    // progress is followed first. The weight shortens the search, but the plan need not be the
    // shortest.
    open.push({misplaced(start) * 3, start});
    // The limit bounds time and memory. An empty result can mean that the limit was hit, that no
    // solution exists, or that the start is already solved.
    while (!open.empty() && from.size() < 400000) {
        const std::string s = open.top().second;
        open.pop();
        if (misplaced(s) == 0) {
            std::vector<std::pair<int, int>> moves;
            // Walks back from the solved board to the start and inserts each move at the front,
            // which leaves them in playing order. The start has no entry in from, so the walk has
            // to stop there.
            for (std::string t = s; t != start; t = from[t].first) moves.insert(moves.begin(), from[t].second);
            return moves;
        }
        for (int i = 0; i < int(s.size()); ++i) {
            if (s[std::size_t(i)] == '.') continue;
            for (int j : reach(s, i)) {
                std::string t = s;
                // The target j is free, so the swap moves the ball there and leaves '.' behind.
                std::swap(t[std::size_t(i)], t[std::size_t(j)]);
                if (depth.count(t)) continue;
                depth[t] = depth[s] + 1;
                from[t] = {s, {i, j}};
                open.push({misplaced(t) * 3 + depth[t], t});
            }
        }
    }
    return {};
}

TEST_F(DaggerGame, APlannedGameWinsAndTheEndWaitsForTheKnife) {
    for (const bool normal : {true, false}) {
        qftest::MinigameTestHost fresh;
        // Each board gets a host of its own, so sounds and end events of the first game cannot
        // count towards the second.
        std::swap(host, fresh);
        auto game = open(normal);
        // Same filter and order as in the planner, so its indices can be used here directly.
        std::vector<Node*> places;
        for (const auto& n : game->nodes)
            if (n->open) places.push_back(n.get());
        const auto moves = plan(*game);
        ASSERT_FALSE(moves.empty());
        auto knife = game->getChildByName("i_knife");
        const float knifeY = knife->y();
        for (std::size_t k = 0; k < moves.size(); ++k) {
            std::shared_ptr<Ball> ball;
            // The ball is looked up by its place before each move, because the plan names places
            // and earlier moves have shifted the balls.
            for (const auto& b : game->pearls)
                if (game->nodeAt({b->x(), b->y()}) == places[std::size_t(moves[k].first)]) ball = b;
            ASSERT_NE(ball, nullptr);
            move(*game, *ball, *places[std::size_t(moves[k].second)]);
            if (k + 1 < moves.size()) ASSERT_TRUE(host.ends.empty());
        }
        // Solved: every hand open, input off, the win sound, the knife rising; the end
        // half a second later.
        for (const auto& h : game->hands) EXPECT_TRUE(h->isOpen());
        EXPECT_EQ(host.requests.back(), SND_WIN);
        EXPECT_FALSE(game->isClickable);
        EXPECT_TRUE(host.ends.empty());
        // A skip during the rise changes nothing: the game is won.
        game->handleClickSkip();
        // A quarter of a second lies inside the half-second wait; the further 0.3 makes 0.55 and
        // passes it.
        host.advance(0.25);
        EXPECT_LT(knife->y(), knifeY);
        EXPECT_TRUE(host.ends.empty());
        host.advance(0.3);
        EXPECT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN}));
        // A lower bound, since a hand that closes during play and opens again sounds again.
        EXPECT_GE(host.count(SND_ARM), 4u);
    }
}

// The result of update is true only on the call that turns a closed hand open. A hand that is
// already open gives false, and so does one that closes, so callers can use the result as the
// signal for a new opening.
TEST_F(DaggerGame, AHandOpensOnceAndClosesSilently) {
    auto game = open();
    auto& hand = *game->hands[0];
    host.requests.clear();
    hand.resetLights();
    for (int i = 0; i < 3; ++i) hand.turnLight();
    EXPECT_TRUE(hand.update());
    EXPECT_TRUE(hand.mcOpen->visible());
    EXPECT_FALSE(hand.mcClosed->visible());
    EXPECT_FALSE(hand.update());
    hand.resetLights();
    hand.turnLight();
    EXPECT_FALSE(hand.update());
    EXPECT_FALSE(hand.mcOpen->visible());
    EXPECT_TRUE(hand.mcClosed->visible());
    // One light is already on, so these three calls make four in total and the count must stop at
    // 3.
    hand.turnLight(), hand.turnLight(), hand.turnLight();
    EXPECT_EQ(hand._good, 3);  // never more than its three lights
    EXPECT_TRUE(hand.update());
}

TEST_F(DaggerGame, TheSkipFliesEveryBallHomeAndEndsOnceWithTheSkip) {
    auto game = open();
    game->handleClickSkip();
    EXPECT_FALSE(game->isClickable);
    for (const auto& b : game->pearls) {
        EXPECT_FLOAT_EQ(b->x(), 742);
        EXPECT_FLOAT_EQ(b->y(), 500);
    }
    // Allows one second plus a tenth for each of the eleven balls after the first, and 0.1 to
    // spare: 2.2 seconds. By then the win sound has played, but the end event is still waiting.
    host.advance(1 + 11 / 10.0 + 0.1);
    EXPECT_EQ(host.count(SND_WIN), 1u);
    EXPECT_TRUE(host.ends.empty());
    host.advance(0.6);
    EXPECT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_SKIP}));
}

TEST_F(DaggerGame, EveryDrawnStoppingPlaceOfTheDemoBoardsIsReachable) {
    // The casual board's left spare place once stood a little too far from the corridor
    // to link to it: drawn as a place, it never took a ball.
    for (const bool normal : {true, false}) {
        qftest::MinigameTestHost fresh;
        std::swap(host, fresh);
        auto game = open(normal);
        ASSERT_FALSE(game->nodes.empty());
        // A flood fill over the links that ignores busy nodes, since the question is whether the
        // board is connected and not whether a way is open now. Links run both ways, so any
        // starting node would do.
        std::set<const Node*> seen{game->nodes[0].get()};
        std::vector<const Node*> todo{game->nodes[0].get()};
        while (!todo.empty()) {
            const Node* n = todo.back();
            todo.pop_back();
            for (const Node* m : n->neighbours)
                if (seen.insert(m).second) todo.push_back(m);
        }
        for (const auto& n : game->nodes)
            EXPECT_TRUE(seen.count(n.get())) << (normal ? "normal" : "casual") << " board, node at " << n->x << ", " << n->y;
    }
}

TEST_F(DaggerGame, AStartWithEveryBallHomeIsWonDuringSetUp) {
    // One colour only: any shuffle leaves every ball at home. No hands, marker, knife or
    // spark picture: the game goes on without them.
    auto game = open(true, "dagger_one_colour");
    ASSERT_EQ(game->pearls.size(), 3u);
    // The ball drawn off its place stands on it.
    int onLast = 0;
    // Exactly one ball must stand at (220, 100), the centre of the place it was drawn beside.
    for (const auto& b : game->pearls) onLast += b->x() == 220 && b->y() == 100;
    EXPECT_EQ(onLast, 1);
    EXPECT_EQ(host.requests.back(), SND_WIN);
    EXPECT_FALSE(game->isClickable);
    // A win found during set-up keeps the same delay as one that was played, so the end event
    // arrives only after this advance.
    host.advance(0.6);
    EXPECT_EQ(host.ends, (std::vector<std::string>{MinigameAbstract::EVT_MINIGAME_WIN}));
}

}  // namespace
