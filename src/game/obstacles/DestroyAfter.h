#pragma once
// Removes its object `lifetime` seconds of game time after the object's first
// frame, so that copies made at intervals (a thrower's balls) do not pile up.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace crown::game {

class DestroyAfter : public engine::Component {
public:
    float lifetime = 5.0f;  // seconds; read on the first frame

protected:
    void start() override;

private:
    engine::Routine removeLater(float seconds);
};

}  // namespace crown::game
