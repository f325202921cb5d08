#pragma once
// The subtitle lines of one cutscene video.
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "Core/SubtitleItem.h"

class SubTitleSet {
public:
    // Reads a `subtitleset` element and its `subtitle` lines.
    static std::shared_ptr<SubTitleSet> fromXML(const pugi::xml_node& element);

    // The first line shown at a whole second of the video: start below it and end
    // above it, both bounds excluded; null when none.
    std::shared_ptr<SubtitleItem> getSubtitleAt(double second) const;

    std::string id;
    std::vector<std::shared_ptr<SubtitleItem>> params;
};
