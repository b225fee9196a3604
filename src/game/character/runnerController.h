#pragma once
// A variant driver for the `runner` motor: it steers from the "Horizontal" and
// "Vertical" input axes instead of `inputed` (which it never reads) and drives
// from the first physics step, with no start delay.
#include <tuple>

#include "game/character/CharacterDriver.h"
#include "game/character/runner.h"

namespace crown::game {

class runnerController : public CharacterDriver {
public:
    using Requires = std::tuple<runner>;

protected:
    void fixedUpdate() override;
    CharacterMotor* findMotor() const override;

private:
    friend void describe(engine::Schema<runnerController>& s);
};

}  // namespace crown::game
