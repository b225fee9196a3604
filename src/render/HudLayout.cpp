/*
 * Converts between layout units, inches and window units, and finds the button under a point by
 * testing the same rectangles that layoutRect computes, so a hit matches the layout only when both
 * get the same window size and scale.
 */
#include "render/HudLayout.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace crown::render {

using namespace engine;

namespace {
constexpr float kReferenceShortSide = 720.0f;
constexpr float kUnitsPerInchAtLeast = 320.0f;  // half a dp: a dp is 1/160 inch
}  // namespace

float uiScale(Vec2 windowSize, float dpi) {
    float shortSide = std::min(windowSize.x, windowSize.y);
    float byShape = shortSide > 0.0f ? shortSide / kReferenceShortSide : 1.0f;
    float byDensity = dpi > 0.0f && std::isfinite(dpi) ? dpi / kUnitsPerInchAtLeast : 0.0f;
    // The largest wins: a 360x640 window at 320 dpi gets max(0.5, 1.0, 0.25) = 1.0.
    return std::max({byShape, byDensity, 0.25f});
}

float windowUnitsPerInch(float pixelsPerInch, Vec2 windowSize, Vec2 drawableSize) {
    // Negated comparisons catch NaN as well as zero, before the division.
    if (!(windowSize.x > 0.0f) || !(drawableSize.x > 0.0f)) return pixelsPerInch;
    return pixelsPerInch * windowSize.x / drawableSize.x;
}

Rect layoutRect(const ScreenLayout& layout, Vec2 windowSize, float scale) {
    // Layouts count y upward from the bottom; the window counts it downward from the top.
    Vec2 centre = layout.anchor * windowSize + layout.offset * scale;
    // In a 720x1280 window at scale 1, anchor (0.5, 0) with offset (0, 100) gives y = 1280 - 100 =
    // 1180.
    centre.y = windowSize.y - centre.y;
    Vec2 half = 0.5f * glm::abs(layout.size) * scale;
    return {centre - half, centre + half};
}

Button* buttonAt(const Runtime& runtime, Vec2 point, Vec2 windowSize, float scale) {
    Button* hit = nullptr;
    for (SceneObject* o : runtime.objectsWith<Button>()) {
        if (!o->activeInHierarchy()) continue;
        Button* button = o->get<Button>();
        if (button && button->enabled() &&
            layoutRect(button->layout, windowSize, scale).contains(point))
            hit = button;
    }
    return hit;
}

}  // namespace crown::render
