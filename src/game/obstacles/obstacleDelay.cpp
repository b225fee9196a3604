#include "game/obstacles/obstacleDelay.h"

#include "engine/animation/Animation.h"
#include "engine/schema/Registry.h"

namespace crown::game {

using namespace crown::engine;

void obstacleDelay::start() {
    startRoutine(playAfter(delay));
}

Routine obstacleDelay::playAfter(float seconds) {
    co_await waitSeconds(seconds);
    Animation* animation = get<Animation>();
    if (!animation) {
        warn(" has no Animation to play");
        co_return;
    }
    // Without a default clip nothing plays, which is fine for an obstacle that stands still.
    (void)animation->play();
}

void describe(Schema<obstacleDelay>& s) {
    s.setting("delay", &obstacleDelay::delay);
}

CROWN_COMPONENT(obstacleDelay);

}  // namespace crown::game
