#pragma once
// Holds back a moving obstacle: its legacy animation's default clip starts
// only after `delay` seconds of game time from the obstacle's first frame.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace crown::game {

class obstacleDelay : public engine::Component {
public:
    float delay = 0.0f;  // read once, on the first frame

protected:
    void start() override;

private:
    engine::Routine playAfter(float seconds);
};

}  // namespace crown::game
