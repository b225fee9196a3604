#pragma once
// The driving shared by the runner drivers: every frame it remembers a press
// of "Jump"; on each driving step it turns a steering pair (h to the right, v
// forward) into a move relative to the main camera, flattened onto the ground
// (world x and z when the scene has no camera), and hands it to the motor with
// the crouch key and the pending jump. ThirdPersonUserControl and
// runnerController derive from this and differ in where the steering comes
// from and in the start delay.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace crown::game {

class CharacterMotor;

class CharacterDriver : public engine::Component {
public:
    // Readable state.
    engine::Vec3 lastMove() const { return m_Move; }
    engine::Vec3 cameraForward() const { return m_CamForward; }
    bool jumpPending() const { return m_Jump; }

protected:
    void start() override;
    void update() override;

    // One step that reaches the motor.
    void drive(float h, float v);
    // The motor this driver moves, looked up on the first frame.
    virtual CharacterMotor* findMotor() const = 0;

private:
    engine::Ref<CharacterMotor> m_Character;
    engine::Ref<engine::Transform> m_Cam;
    engine::Vec3 m_CamForward{0.0f};
    engine::Vec3 m_Move{0.0f};
    bool m_Jump = false;

public:
    // The steering vector: (0, 0) or unit length, x to the right of the
    // camera and y along its flattened forward direction.
    engine::Vec2 inputed{0.0f};
};

}  // namespace crown::game
