#pragma once
// Steers a computer runner along its chain of checkpoints: every frame it
// points the driver's steering vector straight at the current target point,
// the checkpoint shifted sideways by a random whole multiple of its spread,
// and every checkpoint trigger entered moves it on to the next one.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace crown::game {

class ThirdPersonUserControl;

class navMeshScript : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> targets;  // the checkpoints in race order
    engine::Vec2 accuracy{0.0f};                          // spread for the first target only

    // Advances to the next checkpoint, or marks the runner finished after the last.
    void nextTarget();

    engine::Vec3 target() const { return currentTarget; }
    int currentIndex() const { return targetIndex; }
    bool isFinished() const { return finished; }
    // True once the scene broke the runner's requirements; it then writes no steering.
    bool idle() const { return idle_; }

protected:
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    friend void describe(engine::Schema<navMeshScript>&);
    // Warns once, naming the runner, and leaves it idle.
    void becomeIdle(std::string_view problem);

    engine::Vec3 currentTarget{0.0f};
    engine::Ref<ThirdPersonUserControl> driver;
    int targetIndex = 0;
    engine::Vec2 spread{0.0f};
    bool finished = false;
    bool idle_ = false;
};

}  // namespace crown::game
