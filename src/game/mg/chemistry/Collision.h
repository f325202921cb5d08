#pragma once
// Two balls that overlap: how far each is pushed apart and the direction between them.
#include <memory>

class Element;

class Collision {
public:
    Collision(std::shared_ptr<Element> element, std::shared_ptr<Element> enemy, double depth, double angle)
        : element(std::move(element)), enemy(std::move(enemy)), depth(depth), angle(angle) {}

    // The earlier of the two in the list, or the reagent.
    std::shared_ptr<Element> element;
    std::shared_ptr<Element> enemy;
    // Half the overlap plus 0.8.
    double depth;
    // Degrees, from element's centre to enemy's.
    double angle;
};
