#pragma once
// A variant motor: the shared movement only, with no trigger handling.
// `panelRateUs` is kept so scenes written for it still load, and is never used.
#include "engine/core/Handle.h"
#include "game/character/CharacterMotor.h"

namespace crown::engine {
class SceneObject;
}

namespace crown::game {

class thirdPersonCharacter1 : public CharacterMotor {
public:
    engine::Ref<engine::SceneObject> panelRateUs;

private:
    friend void describe(engine::Schema<thirdPersonCharacter1>& s);
};

}  // namespace crown::game
