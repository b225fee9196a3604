#pragma once
// Where on-screen elements land. Layouts are in layout units (see uiScale)
// around an anchor in screen fractions; the element's centre sits at
// anchor + offset. Rectangles here are in window units, origin top-left, the
// space the HUD draws in and mouse events report.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/TextElement.h"

namespace crown::engine {
class Button;
class Runtime;
}  // namespace crown::engine

namespace crown::render {

struct Rect {
    engine::Vec2 min{0.0f};
    engine::Vec2 max{0.0f};
    bool contains(engine::Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
    }
    engine::Vec2 size() const { return max - min; }
};

// Window units per layout unit. Layouts are made for a phone screen whose
// short side is 720 units (a 720x1280 reference screen), so they keep their
// proportions in a window of any size in either orientation; on a dense
// display a unit never shrinks below half a density-independent pixel.
float uiScale(engine::Vec2 windowSize, float dpi);

// The display's pixels per inch in window units per inch: where the window
// counts in units larger than the drawable's pixels (a browser's CSS pixels,
// a Retina window's points), an inch holds fewer of them.
float windowUnitsPerInch(float pixelsPerInch, engine::Vec2 windowSize, engine::Vec2 drawableSize);

Rect layoutRect(const engine::ScreenLayout& layout, engine::Vec2 windowSize, float scale);

// The topmost active button under a point, or null (later objects draw on top).
engine::Button* buttonAt(const engine::Runtime& runtime, engine::Vec2 point,
                         engine::Vec2 windowSize, float scale);

}  // namespace crown::render
