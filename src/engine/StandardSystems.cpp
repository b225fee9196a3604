#include "engine/StandardSystems.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

#include "engine/physics/PhysicsWorld.h"

#include "engine/animation/AnimationSystem.h"

namespace crown::engine {

void addStandardSystems(Runtime& runtime) {
    runtime.addSystem<Input>();

    runtime.addSystem<PhysicsWorld>(runtime);

    runtime.addSystem<AnimationSystem>(runtime);
}

}  // namespace crown::engine
