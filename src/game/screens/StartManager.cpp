#include "game/screens/StartManager.h"

#include <string>

#include "engine/schema/Schema.h"
#include "game/common/BuildIndex.h"
#include "game/common/Platform.h"

namespace crown::game {

int StartManager::levelFor(int levelReached) {
    // The game only ever stores 1 to 10; a negative value would name the start
    // scene itself or no scene at all, so it starts over at the first level.
    if (levelReached < 0) return kFirstLevelIndex;
    if (levelReached < kLastLevelIndex) return levelReached + 1;
    return kLastLevelIndex;
}

void StartManager::awake() {
    const Platform platform(*this);
    const int reached = platform.getInt(kLevelReachedKey, 0);
    if (reached < 0)
        platform.warning("stored progress \"" + std::string(kLevelReachedKey) + "\" is " +
                             std::to_string(reached) +
                             ", which no level writes; starting at level " +
                             std::to_string(kFirstLevelIndex),
                         &object());
    platform.loadScene(levelFor(reached));
}

CROWN_COMPONENT(StartManager);

}  // namespace crown::game
