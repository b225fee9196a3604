#include "engine/StandardSystems.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

#include "engine/physics/PhysicsWorld.h"

// (animation include)

namespace crown::engine {

void addStandardSystems(Runtime& runtime) {
    runtime.addSystem<Input>();

    runtime.addSystem<PhysicsWorld>(runtime);

    // (animation system)
}

}  // namespace crown::engine
