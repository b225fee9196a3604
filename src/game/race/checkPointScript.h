#pragma once
// A checkpoint of the computer runners' chain: holds the sideways spread of
// the target points that runners heading for it aim at.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace crown::game {

class checkPointScript : public engine::Component {
public:
    // Only x moves target points (a whole multiple of it, sideways).
    engine::Vec2 accuracy{0.5f, 0.0f};

    engine::Vec2 getAccuracy() const { return accuracy; }
};

}  // namespace crown::game
