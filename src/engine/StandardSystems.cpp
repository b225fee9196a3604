#include "engine/StandardSystems.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

// (physics include)

#include "engine/animation/AnimationSystem.h"

namespace crown::engine {

void addStandardSystems(Runtime& runtime) {
    runtime.addSystem<Input>();

    // (physics system)

    runtime.addSystem<AnimationSystem>(runtime);
}

}  // namespace crown::engine
