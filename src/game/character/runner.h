#pragma once
// A variant motor: the shared movement only. It decides no race, shows no
// panel, stores no progress and ignores speed zones; `panelRateUs` and
// `inputed` are kept so scenes written for it still load, and are never used.
#include "engine/core/Handle.h"
#include "game/character/CharacterMotor.h"

namespace crown::engine {
class SceneObject;
}

namespace crown::game {

class runner : public CharacterMotor {
public:
    engine::Ref<engine::SceneObject> panelRateUs;
    engine::Vec2 inputed{0.0f};

private:
    friend void describe(engine::Schema<runner>& s);
};

}  // namespace crown::game
