#pragma once
// The start scene's router: when created, it reads the stored progress and
// loads the next level to play (the last level once every other is won).
#include "engine/core/Component.h"

namespace crown::game {

class StartManager : public engine::Component {
public:
    // The build index the router sends a stored "levelReached" value to.
    static int levelFor(int levelReached);

protected:
    void awake() override;
};

}  // namespace crown::game
