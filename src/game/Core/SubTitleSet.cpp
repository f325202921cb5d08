/*
 * Reads a set of subtitle lines from XML and finds the line to show at a given second. Lines keep
 * their document order, which decides between overlapping ones.
 */
#include "Core/SubTitleSet.h"

#include "Core/NumberAttribute.h"

std::shared_ptr<SubTitleSet> SubTitleSet::fromXML(const pugi::xml_node& element) {
    auto set = std::make_shared<SubTitleSet>();
    set->id = element.attribute("id").value();
    for (pugi::xml_node s : element.children("subtitle")) {
        // The bounds are converted also when absent ("" reads as 0), unlike the
        // constructor's defaults; an absent colour is 0 too.
        auto line = std::make_shared<SubtitleItem>(
            s.attribute("text").value(),
            NumberAttribute::convert(s, "startframe", s.attribute("startframe").value(), 0),
            NumberAttribute::convert(s, "endframe", s.attribute("endframe").value(), 0),
            NumberAttribute::read(s, "color", 0));
        line->vo = s.attribute("vo").value();
        set->params.push_back(std::move(line));
    }
    return set;
}

// A line from 3 to 7 is found at 4, 5 and 6, but not at 3 or 7. Null lines are skipped.
std::shared_ptr<SubtitleItem> SubTitleSet::getSubtitleAt(double second) const {
    for (const auto& line : params)
        if (line && line->startFrame < second && line->endFrame > second) return line;
    return nullptr;
}
