#pragma once
// The labyrinth's wall maps: run lists over a grid of 2-unit cells laid on each maze's
// rectangle. The run lists are written by tools/qf-mazegen (CollisionData.cpp).
#include <vector>

class CollisionData {
public:
    CollisionData() = delete;

    static constexpr int easyCollStartX = 269;
    static constexpr int easyCollStartY = 89;
    static constexpr int easycollWidth = 823;
    static constexpr int easycollHeight = 576;
    static constexpr int easyStartCompressedValue = 0;
    static constexpr int hardCollStartX = 269;
    static constexpr int hardCollStartY = 89;
    static constexpr int hardcollWidth = 823;
    static constexpr int hardcollHeight = 576;
    static constexpr int hardStartCompressedValue = 0;
    static constexpr int skipPix = 2;
    // Cells every run list decodes to.
    static constexpr int CELLS = 118513;

    static const std::vector<int> easyCompressedCollisionPixels;
    static const std::vector<int> hardCompressedCollisionPixels;
};
