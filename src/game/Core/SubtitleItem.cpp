/*
 * Builds a subtitle line, putting both bounds and the colour through the same unsigned conversion.
 */
#include "Core/SubtitleItem.h"

#include "qx/NumberText.h"

SubtitleItem::SubtitleItem(std::string txt, double stFrame, double lastFrame, double textColor)
    : text(std::move(txt)),
      startFrame(qx::NumberText::toUInt32(stFrame)),
      endFrame(qx::NumberText::toUInt32(lastFrame)),
      color(qx::NumberText::toUInt32(textColor)) {}
