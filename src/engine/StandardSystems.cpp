/*
 * Registers the standard systems on a runtime, feeding two of them from the asset library.
 */
#include "engine/StandardSystems.h"

#include "engine/PuppetVisibility.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

#include "engine/physics/PhysicsWorld.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetLibrary.h"

namespace crown::engine {

void addStandardSystems(Runtime& runtime, AssetLibrary& assets) {
    runtime.addSystem<Input>();

    runtime.addSystem<PhysicsWorld>(runtime, assets.physicsLayers());

    // The system keeps a reference to this library, so Animators that wake later load through it.
    runtime.addSystem<AnimationSystem>(runtime, assets.controllers());

    runtime.addSystem<PuppetVisibility>(runtime);
}

}  // namespace crown::engine
