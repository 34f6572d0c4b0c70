/*
 * Turns a sprite and a laid-out rectangle into tinted, textured triangles in a draw list. Populate
 * settles the rectangle and the UV range, fitting the rectangle to the sprite's ratio if asked,
 * then passes both on to a single quad, a three by three grid or a triangle fan. Positions stay in
 * the rectangle's local space, where y runs up while v runs down the texture, so low y has to be
 * paired with high v. The fill code relies on the setter keeping the amount within 0..1.
 */
#include "platform/ui/Image.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rk {

void Image::SetFillAmount(float pAmount) {
    // NaN would pass through std::clamp unchanged because its comparisons are false, so non-finite
    // amounts leave the old value in place.
    if (!std::isfinite(pAmount)) return;
    mFillAmount = std::clamp(pAmount, 0.f, 1.f);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (sprite == nullptr || rt == nullptr) return;
    // With both anchors on one point the parent's size adds nothing to the layout, so the size
    // delta becomes the size itself: a 64 by 32 sprite gives a 64 by 32 rectangle.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({sprite->rectWidth, sprite->rectHeight});
}

void Image::Populate(DrawList& pList, const RectTransform::Layout& pLayout,
                     const UiMaterial& pMaterial) const {
    glm::vec2 lo = pLayout.Min;
    glm::vec2 hi = pLayout.Min + pLayout.Size;
    glm::vec2 uvLo(0.f), uvHi(1.f);
    const Texture* texture = nullptr;
    // The UVs below divide by the texture's size, so a texture without pixels counts as none and
    // the image is drawn untextured.
    if (sprite != nullptr && sprite->texture != nullptr && sprite->texture->width > 0 &&
        sprite->texture->height > 0) {
        texture = sprite->texture.get();
        const glm::vec2 size(static_cast<float>(texture->width), static_cast<float>(texture->height));
        uvLo = glm::vec2(sprite->rectX, sprite->rectY) / size;
        uvHi = glm::vec2(sprite->rectX + sprite->rectWidth, sprite->rectY + sprite->rectHeight) / size;
        if (preserveAspect && sprite->rectWidth > 0 && sprite->rectHeight > 0 && pLayout.Size.y > 0) {
            const float spriteRatio = sprite->rectWidth / sprite->rectHeight;
            const float rectRatio = pLayout.Size.x / pLayout.Size.y;
            const glm::vec2 center = (lo + hi) * 0.5f;
            glm::vec2 half = pLayout.Size * 0.5f;
            // The tighter side keeps its full length. A 2:1 sprite in a 100 by 100 rectangle
            // compares 2 with 1, so half becomes (50, 25) and the picture is 100 by 50, centred.
            if (spriteRatio > rectRatio)
                half.y = half.x / spriteRatio;
            else
                half.x = half.y * spriteRatio;
            lo = center - half;
            hi = center + half;
        }
    }
    const Color tint = drawColor();
    // Begin and End bracket all paths, including a fill at amount 0, which adds no vertices.
    BeginTriangles(pList, texture, pMaterial);
    // A non-null texture implies a non-null sprite, which PopulateSliced dereferences without a
    // check of its own.
    if (type == ImageType::Sliced && texture != nullptr && sprite->HasBorder()) {
        PopulateSliced(pList, pLayout, lo, hi, uvLo, uvHi, tint);
    } else if (type != ImageType::Filled) {
        AddQuad(pList, pLayout, lo, hi, uvLo, uvHi, tint);
    } else if (mFillAmount > 0.f) {
        if (fillMethod == FillMethod::Radial360) {
            PopulateRadial(pList, pLayout, lo, hi, uvLo, uvHi, tint);
        } else {
            // The kept share of the rectangle and of the texture shrink together from the far side.
            const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
            const bool fromHigh = fillOrigin == 1;
            const float span = hi[axis] - lo[axis];
            // On the texture v runs down, so a vertical fill's low end is the larger v.
            float uvStart = axis == 0 ? uvLo[axis] : uvHi[axis];
            float uvEnd = axis == 0 ? uvHi[axis] : uvLo[axis];
            // From 0 to 200 with u 0..1 and amount 0.25, a low-side fill keeps 0..50 and u
            // 0..0.25; a high-side fill keeps 150..200 and u 0.75..1.
            if (!fromHigh) {
                hi[axis] = lo[axis] + span * mFillAmount;
                uvEnd = uvStart + (uvEnd - uvStart) * mFillAmount;
            } else {
                lo[axis] = hi[axis] - span * mFillAmount;
                uvStart = uvEnd + (uvStart - uvEnd) * mFillAmount;
            }
            if (axis == 0) {
                uvLo.x = uvStart;
                uvHi.x = uvEnd;
            } else {
                // For a vertical fill uvStart holds the larger v, so the pair goes back swapped. A
                // quarter fill from the bottom with v 0..1 ends as v 0.75..1, the lowest quarter
                // of the picture.
                uvHi.y = uvStart;
                uvLo.y = uvEnd;
            }
            AddQuad(pList, pLayout, lo, hi, uvLo, uvHi, tint);
        }
    }
    EndTriangles(pList);
}

void Image::PopulateSliced(DrawList& pList, const RectTransform::Layout& pLayout, glm::vec2 pMin,
                           glm::vec2 pMax, glm::vec2 pUvMin, glm::vec2 pUvMax, Color pColor) const {
    const glm::vec2 texel(1.f / static_cast<float>(sprite->texture->width),
                          1.f / static_cast<float>(sprite->texture->height));
    // Borders are canvas units one for one; a rectangle too small for both shrinks them alike.
    glm::vec2 low(sprite->borderLeft, sprite->borderBottom);
    glm::vec2 high(sprite->borderRight, sprite->borderTop);
    const glm::vec2 size = pMax - pMin;
    for (int axis = 0; axis < 2; ++axis) {
        const float sum = low[axis] + high[axis];
        if (sum > size[axis] && sum > 0.f) {
            // Borders of 30 and 30 on a width of 40 give k = 2/3 and shrink to 20 each, leaving
            // the middle no width. Only the positions shrink; the UV borders below keep their full
            // size, so corners are squeezed, not cropped.
            const float k = std::max(size[axis], 0.f) / sum;
            low[axis] *= k;
            high[axis] *= k;
        }
    }
    // Entry i of xs and us, and of ys and vs, describes the same cut line, so each pair must keep
    // the same order.
    const float xs[4] = {pMin.x, pMin.x + low.x, pMax.x - high.x, pMax.x};
    const float ys[4] = {pMin.y, pMin.y + low.y, pMax.y - high.y, pMax.y};
    const float us[4] = {pUvMin.x, pUvMin.x + sprite->borderLeft * texel.x,
                         pUvMax.x - sprite->borderRight * texel.x, pUvMax.x};
    // Texture v runs down: the bottom edge of the picture is the largest v.
    const float vs[4] = {pUvMax.y, pUvMax.y - sprite->borderBottom * texel.y,
                         pUvMin.y + sprite->borderTop * texel.y, pUvMin.y};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter) continue;
            // A missing border or a squeezed-out middle leaves cells without area, which are
            // skipped.
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
            AddQuad(pList, pLayout, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]},
                    {us[column], vs[row + 1]}, {us[column + 1], vs[row]}, pColor);
        }
}

void Image::PopulateRadial(DrawList& pList, const RectTransform::Layout& pLayout, glm::vec2 pMin,
                           glm::vec2 pMax, glm::vec2 pUvMin, glm::vec2 pUvMax, Color pColor) const {
    constexpr float PI = 3.14159265358979f;
    const glm::vec2 center = (pMin + pMax) * 0.5f;
    const glm::vec2 half = (pMax - pMin) * 0.5f;
    // The vertex lambda divides by the rectangle's size, so an empty rectangle must stop here.
    if (half.x <= 0.f || half.y <= 0.f) return;
    static constexpr float START_ANGLE[4] = {-0.5f * PI, 0.f, 0.5f * PI, PI};
    const float start = START_ANGLE[std::clamp(fillOrigin, 0, 3)];
    const float sweep = 2.f * PI * mFillAmount;
    // The sweep stays positive and the sign alone holds the direction, so distances travelled
    // compare the same way for both directions.
    const float sign = fillClockwise ? -1.f : 1.f;
    // Where the ray from the centre at an angle leaves the rectangle.
    auto edge = [&](float a) {
        const glm::vec2 d(std::cos(a), std::sin(a));
        // A direction almost parallel to a side would divide by nearly zero; the huge stand-by
        // distance loses the min, so the other side decides the exit point.
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return center + d * std::min(tx, ty);
    };
    // The rim holds at most six points: the start, up to four corners and the end.
    std::array<glm::vec2, 7> rim{};
    size_t count = 0;
    rim[count++] = edge(start);
    // Corners passed by the sweep, in sweep order.
    std::array<std::pair<float, glm::vec2>, 4> corners{};
    size_t cornerCount = 0;
    const glm::vec2 cornerPoints[4] = {
        {pMax.x, pMax.y}, {pMin.x, pMax.y}, {pMin.x, pMin.y}, {pMax.x, pMin.y}};
    for (const glm::vec2& c : cornerPoints) {
        // Angle travelled from the start to this corner, wrapped into one turn. Clockwise from the
        // top of a square, the top-right corner is at 45 degrees, the bottom-right at 135 and the
        // top-left at -45, wrapped to 315; a quarter fill therefore passes only the first.
        float travelled = sign * (std::atan2(c.y - center.y, c.x - center.x) - start);
        travelled = std::fmod(travelled, 2.f * PI);
        if (travelled < 0.f) travelled += 2.f * PI;
        // A corner exactly on the start or end of the sweep is already covered by the edge points
        // there.
        if (travelled <= 0.f || travelled >= sweep) continue;
        // Insertion keeps the corners in sweep order.
        size_t at = cornerCount++;
        while (at > 0 && corners[at - 1].first > travelled) {
            corners[at] = corners[at - 1];
            --at;
        }
        corners[at] = {travelled, c};
    }
    for (size_t i = 0; i < cornerCount; ++i)
        rim[count++] = corners[i].second;
    rim[count++] = edge(start + sign * sweep);
    auto vertex = [&](glm::vec2 p) {
        // UVs follow the position within the whole rectangle, so the fill uncovers the picture
        // without stretching it.
        const glm::vec2 f = (p - pMin) / (pMax - pMin);
        // Texture v runs down while local y runs up.
        const glm::vec2 uv(pUvMin.x + (pUvMax.x - pUvMin.x) * f.x, pUvMax.y + (pUvMin.y - pUvMax.y) * f.y);
        return UiVertex{glm::vec2(pLayout.ToWorld * glm::vec4(p, 0.f, 1.f)), uv, pColor};
    };
    const UiVertex hub = vertex(center);
    // Neighbouring rim points and the hub form one triangle each: three rim points give two
    // triangles, or six vertices.
    for (size_t i = 0; i + 1 < count; ++i)
        pList.Vertices.insert(pList.Vertices.end(), {hub, vertex(rim[i]), vertex(rim[i + 1])});
}

} // namespace rk
