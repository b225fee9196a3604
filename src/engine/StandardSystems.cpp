#include "engine/StandardSystems.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

// (physics include)

// (animation include)

namespace crown::engine {

void addStandardSystems(Runtime& runtime) {
    runtime.addSystem<Input>();

    // (physics system)

    // (animation system)
}

}  // namespace crown::engine
