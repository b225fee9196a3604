/*
 * Sets the game's time scale, leaving the old one in force when the value is refused.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace crown::engine {

bool Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) return false;
    timeScale_ = scale;
    return true;
}

}  // namespace crown::engine
