#pragma once
// The colours of what the scene does not colour itself.
#include "engine/core/Math.h"

namespace crown::render::palette {

// A puppet that follows no runner's body takes these in turn.
inline constexpr engine::Vec4 kRunners[] = {{0.9f, 0.2f, 0.2f, 1.0f},
                                            {0.2f, 0.75f, 0.3f, 1.0f},
                                            {0.7f, 0.3f, 0.85f, 1.0f},
                                            {1.0f, 0.55f, 0.1f, 1.0f}};
inline constexpr engine::Vec4 kCourse{0.86f, 0.84f, 0.78f, 1.0f};
inline constexpr engine::Vec4 kObstacle{0.95f, 0.4f, 0.2f, 1.0f};
inline constexpr engine::Vec4 kBall{0.55f, 0.3f, 0.9f, 1.0f};
inline constexpr engine::Vec4 kBanner{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kCrownJewel{0.85f, 0.1f, 0.2f, 1.0f};
inline constexpr engine::Vec4 kCrownGlow{1.0f, 0.72f, 0.05f, 0.6f};
inline constexpr engine::Vec4 kShadow{0.0f, 0.0f, 0.0f, 0.45f};

}  // namespace crown::render::palette
