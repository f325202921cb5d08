/*
 * Plain point and rectangle values, with y growing downwards so that bottom() is y plus height.
 */
#pragma once

namespace platform {

struct Point {
    float x = 0;
    float y = 0;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    // All four edges count as inside, so two touching rectangles both contain a point on their
    // shared edge.
    bool contains(float px, float py) const { return px >= x && py >= y && px <= x + width && py <= y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

}  // namespace platform
