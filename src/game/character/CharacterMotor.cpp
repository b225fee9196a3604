#include "game/character/CharacterMotor.h"

namespace crown::game {

void CharacterMotor::start() {}

void CharacterMotor::onAnimatorMove() {}

void CharacterMotor::Move(engine::Vec3, bool, bool) {}

}  // namespace crown::game
