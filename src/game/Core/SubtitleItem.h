#pragma once
// One timed line of a cutscene's subtitles.
#include <cstdint>
#include <string>

class SubtitleItem {
public:
    // Start, end and colour are taken as 32-bit unsigned integers: fractions are
    // dropped and a value that is no number gives 0.
    explicit SubtitleItem(std::string txt = "", double stFrame = 0, double lastFrame = 1,
                          double textColor = 0xDDDDDD);

    std::string text;       // locale id
    double startFrame = 0;  // the line shows after this second...
    double endFrame = 1;    // ...and before this one
    std::uint32_t color = 0xDDDDDD;
    std::string vo;  // voice file, "" for none
};
