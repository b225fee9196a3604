#pragma once
// Adds the systems every runtime of the game has: input, physics, animation.

namespace crown::engine {

class Runtime;
void addStandardSystems(Runtime& runtime);

}  // namespace crown::engine
