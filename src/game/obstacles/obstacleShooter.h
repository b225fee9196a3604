#pragma once
// A thrower: every `delay` seconds it copies its `ball` a little in front of or
// above itself and sends the copy along its forward axis at `force` units per
// second, raising the throw cue about the copy. The copies belong to the
// scene; the thrower never removes them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

namespace crown::game {

class obstacleShooter : public engine::Component {
public:
    engine::PrefabRef ball;
    engine::Vec3 spawnOffset{0.0f, 0.5f, 0.0f};  // in the thrower's own axes
    float force = 7.0f;                          // launch speed, units per second
    float mass = 3.0f;                           // given to each copy's body
    float delay = 0.0f;  // wait before the first throw and between throws; read once

    // One throw; scheduled by name on the first frame.
    void throwObject();

protected:
    void start() override;
};

}  // namespace crown::game
