/*
 * Turns a string and its style into one TextRun, with sizes and corners already in screen pixels,
 * plus one draw command that refers to it.
 */
#include "platform/ui/Text.h"

#include <glm/geometric.hpp>

namespace rk {

void Text::Populate(DrawList& pList, const RectTransform::Layout& pLayout,
                    const UiMaterial& pMaterial) const {
    if (mText.empty()) return;
    TextRun run;
    // The run points at this object's string instead of copying it, so a draw list must not be
    // used after this Text is destroyed.
    run.Text = &mText;
    run.Font = &font;
    // Glyphs scale with the canvas (the length of the x axis of the mapping).
    const float scale = glm::length(glm::vec3(pLayout.ToWorld[0]));
    run.FontSize = static_cast<float>(fontSize) * scale;
    run.LineSpacing = lineSpacing;
    run.BestFit = resizeTextForBestFit;
    run.MinFontSize = static_cast<float>(resizeTextMinSize) * scale;
    run.MaxFontSize = static_cast<float>(resizeTextMaxSize) * scale;
    run.Alignment = alignment;
    run.Tint = drawColor();
    const glm::vec2 lo = pLayout.Min, hi = pLayout.Min + pLayout.Size;
    const glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i)
        run.Corners[i] = glm::vec2(pLayout.ToWorld * glm::vec4(local[i], 0.f, 1.f));
    DrawCommand command;
    command.Kind = DrawKind::Text;
    command.Material = pMaterial;
    // Taken before the push, so it is the index the run is about to get.
    command.TextIndex = static_cast<uint32_t>(pList.Texts.size());
    command.Source = this;
    pList.Texts.push_back(run);
    pList.Commands.push_back(command);
}

} // namespace rk
