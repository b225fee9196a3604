#include "game/character/CharacterDriver.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/view/Camera.h"
#include "game/character/CharacterMotor.h"
#include "game/common/Platform.h"

namespace crown::game {

using namespace crown::engine;

namespace {
// Below this a flattened camera forward (a camera looking straight up or
// down) has no usable heading.
constexpr float kMinHeadingLength = 0.00001f;
}  // namespace

void CharacterDriver::start() {
    Platform platform(*this);
    if (Camera* camera = platform.mainCamera()) {
        m_Cam = camera->object().ref(&camera->transform());
    } else {
        platform.warning(
            "Warning: no main camera found. Third person character needs a Camera tagged "
            "\"MainCamera\", for camera-relative controls.",
            &object());
    }
    CharacterMotor* motor = findMotor();
    m_Character = motor ? object().ref(motor) : Ref<CharacterMotor>();
}

void CharacterDriver::update() {
    // While a request is pending the button is not read: any number of presses
    // before the next driving step make one jump request.
    if (!m_Jump) m_Jump = Platform(*this).buttonDown("Jump");
}

void CharacterDriver::drive(float h, float v) {
    Platform platform(*this);
    bool crouch = platform.key(Key::C);
    if (const Transform* cam = m_Cam.get()) {
        Vec3 flat = cam->forward();
        flat.y = 0.0f;
        float length = glm::length(flat);
        m_CamForward = length > kMinHeadingLength ? flat / length : Vec3(0.0f);
        m_Move = v * m_CamForward + h * cam->right();
    } else {
        m_Move = v * Vec3(0, 0, 1) + h * Vec3(1, 0, 0);
    }
    if (CharacterMotor* motor = m_Character.get()) motor->Move(m_Move, crouch, m_Jump);
    // Cleared whether or not the motor started a jump: a refused jump needs a new press.
    m_Jump = false;
}

}  // namespace crown::game
