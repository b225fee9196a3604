#pragma once
// The driver beside each runner's motor. Other components write the steering
// vector `inputed` (the touch steering for the player's runner, the checkpoint
// steering for a computer runner); once `startDelay` seconds of physics time
// have passed, every physics step turns it into a camera-relative move for the
// ThirdPersonCharacter.
#include <tuple>

#include "game/character/CharacterDriver.h"
#include "game/character/ThirdPersonCharacter.h"

namespace crown::game {

class ThirdPersonUserControl : public CharacterDriver {
public:
    using Requires = std::tuple<ThirdPersonCharacter>;

    bool isPlayer = false;    // nothing depends on it
    float startDelay = 3.0f;  // physics seconds before the first move

    // Physics time since the driver started stepping; never reset.
    float elapsed() const { return timer; }

protected:
    void fixedUpdate() override;
    CharacterMotor* findMotor() const override;

private:
    friend void describe(engine::Schema<ThirdPersonUserControl>& s);
    float timer = 0.0f;
};

}  // namespace crown::game
