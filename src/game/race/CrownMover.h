#pragma once
// Spins the crown it sits on about its own vertical axis.
#include "engine/core/Component.h"

namespace crown::game {

class CrownMover : public engine::Component {
public:
    float rotationRate = 0.0f;  // degrees per second of game time

protected:
    void update() override;
};

}  // namespace crown::game
