#include "Core/SubTitleSet.h"

#include "qx/NumberText.h"

std::shared_ptr<SubTitleSet> SubTitleSet::fromXML(const pugi::xml_node& element) {
    auto set = std::make_shared<SubTitleSet>();
    set->id = element.attribute("id").value();
    for (pugi::xml_node s : element.children("subtitle")) {
        // Absent bounds and colour read as 0, unlike the constructor's defaults.
        auto line = std::make_shared<SubtitleItem>(s.attribute("text").value(),
                                                   qx::NumberText::parse(s.attribute("startframe").value()),
                                                   qx::NumberText::parse(s.attribute("endframe").value()),
                                                   qx::NumberText::parse(s.attribute("color").value()));
        line->vo = s.attribute("vo").value();
        set->params.push_back(std::move(line));
    }
    return set;
}

std::shared_ptr<SubtitleItem> SubTitleSet::getSubtitleAt(double second) const {
    for (const auto& line : params)
        if (line && line->startFrame < second && line->endFrame > second) return line;
    return nullptr;
}
