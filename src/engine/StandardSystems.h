#pragma once
// Adds the systems every runtime of the game has: input, physics, animation,
// and the puppets' visibility.
// Physics takes its layers, and animation its controllers, from `assets`,
// which must outlive the runtime.

namespace crown::engine {

class AssetLibrary;
class Runtime;
void addStandardSystems(Runtime& runtime, AssetLibrary& assets);

}  // namespace crown::engine
