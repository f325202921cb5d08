#pragma once
// The dagger: coloured balls roll along drawn paths to free stopping places until each
// rests on a home of its colour; a hand opens for every colour that is home.
#include <memory>
#include <string>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "platform/geom/Rect.h"

class Ball;
class Hand;
class Node;
namespace platform {
class ParticleSystem;
}

class MG_mg_dagger : public MGAbstractSkipCat {
public:
    static inline const std::string CLASS_PATHLINEPOINT = "mc_path_line_end";
    static inline const std::string CLASS_PATHLINEPOINTPLACE = "mc_path_line_end_place";
    static inline const std::string CLASS_PREFIX_BALL = "mc_ball_";
    static constexpr double BALL_SPEED = 24;
    static constexpr double BALL_SPEED_MIN = 8;
    static constexpr double BALL_SPEED_DECAY = 0.97;
    static constexpr double TAP_MARGIN = 20;
    static constexpr double PLACE_TAP_DISTANCE2 = 800;
    static constexpr int SHUFFLE_SWAPS = 50;
    // How long the knife rises before the end is reported.
    static constexpr double END_DELAY = 0.5;

    MG_mg_dagger();
    ~MG_mg_dagger() override;

    void setDifficulty(bool difficultyNormal) override;
    // Ignored once the game is solved and its end is on the way.
    void handleClickSkip(platform::Event* event = nullptr) override;
    void destructor() override;

    // One display frame of a roll.
    void handleFrame();
    // Whether the game takes taps now (not while a ball rolls, nor once it is solved).
    bool takesTouches() const { return isClickable; }

    // Links nodes whose circles touch or overlap, in list order.
    static void linkNodes(const std::vector<std::shared_ptr<Node>>& nodes);
    // The points about one unit apart from `from` (left out) to `to`.
    static void getPixelsBetweenNodes(const Node& from, const Node& to, std::vector<platform::Point>& out);

    std::vector<std::shared_ptr<Node>> nodes;
    std::vector<std::shared_ptr<Ball>> pearls;
    std::vector<std::shared_ptr<Hand>> hands;
    std::shared_ptr<Ball> currentPearl;
    std::vector<Node*> currentPath;
    std::vector<platform::Point> currentPixelPath;
    int indexPath = 0;
    double currentBallSpeed = 0;
    std::shared_ptr<platform::ParticleSystem> tailPS;
    std::shared_ptr<platform::DisplayObject> mcPearlSelected;

protected:
    void getStage();
    void onTouch(platform::Event& event);
    Node* getClosestNodeToPearl(const Ball& ball) const;
    void setPearlsToNodes();
    Node* nodeAt(platform::Point p) const;
    std::vector<Node*> getPath(Node* from, Node* to);
    void movePearlToNode(Node* target);
    void getPixelPath();
    void checkDone();
    void showSolution();
    void stopRoll();

    bool endScheduled_ = false;
    platform::ListenerId touchListener_ = 0;
    platform::ListenerId frameListener_ = 0;
};
