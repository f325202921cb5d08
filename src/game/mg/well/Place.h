#pragma once
// A place a well token can stand on, with the places it slides to and from.
#include <vector>

class Place {
public:
    Place(double x, double y) : x(x), y(y) {}

    // Drops the links, so that places holding each other are let go.
    void destruct() { adjacent.clear(); }
    bool isAt(double px, double py) const { return px == x && py == y; }
    bool isLinkedTo(const Place* other) const {
        for (const Place* p : adjacent)
            if (p == other) return true;
        return false;
    }

    double x;
    double y;
    std::vector<Place*> adjacent;
};
