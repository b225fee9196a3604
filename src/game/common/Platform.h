#pragma once
// The engine services a game component reaches: time, physics queries, input,
// the main camera, the log, scenes by build index, the preference store and
// the cues that sounds and effects follow.
// Components ask for these here rather than digging through the Runtime, and
// get a safe answer where a runtime lacks a system (a bare test runtime has no
// physics or input).
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Cue.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsTypes.h"

namespace crown::engine {
class AdsSdk;
class Camera;
class Log;
class Component;
class Prefab;
class Random;
class Runtime;
class SceneObject;
}  // namespace crown::engine

namespace crown::game {

class Platform {
public:
    explicit Platform(const engine::Component& component);
    explicit Platform(engine::Runtime& runtime) : runtime_(runtime) {}

    engine::Runtime& runtime() const { return runtime_; }

    // --- time ---
    // The physics step inside a fixed update, the frame's scaled step elsewhere.
    float deltaTime() const;
    float fixedDeltaTime() const;
    // Game seconds since the run began (a paused game holds it).
    double time() const;

    // --- physics (no hits and standard gravity without a physics system) ---
    engine::Vec3 gravity() const;
    std::optional<engine::RaycastHit> raycast(engine::Vec3 origin, engine::Vec3 direction,
                                              float maxDistance, engine::QueryFilter filter) const;
    std::optional<engine::RaycastHit> sphereCast(engine::Vec3 origin, float radius,
                                                 engine::Vec3 direction, float maxDistance,
                                                 engine::QueryFilter filter) const;

    // --- input (nothing pressed without an input system) ---
    bool buttonDown(std::string_view name) const;
    bool key(engine::Key key) const;
    float axis(std::string_view name) const;
    int touchCount() const;
    engine::Touch touch(int index) const;

    // --- scene ---
    // The camera on the active object tagged "MainCamera", or null.
    engine::Camera* mainCamera() const;
    int activeBuildIndex() const;
    void loadScene(int buildIndex) const;
    // Copies a template into the scene at a world pose, at the top of the
    // hierarchy; null when the template built nothing.
    engine::SceneObject* instantiate(const engine::Prefab& prefab, engine::Vec3 position,
                                     engine::Quat rotation) const;
    // Removes an object at the end of the frame.
    void destroy(engine::SceneObject& object) const;
    // Destroys the object, its children and their components within the call.
    void destroyImmediate(engine::SceneObject& object) const;
    void keepAcrossLoads(engine::SceneObject& object) const;
    // Holds what a component leaves running until the run ends.
    void keepUntilEnd(std::shared_ptr<const void> thing) const;

    // --- cues (game/common/Cues.h names the kinds) ---
    void cue(const engine::Cue& cue) const;
    // A cue about an object, where it stands.
    void cue(std::string_view kind, engine::SceneObject& about, float amount = 0.0f) const;

    // --- services ---
    // Log lines about a scene object carry its path as context.
    void info(std::string_view text, const engine::SceneObject* context = nullptr) const;
    void warning(std::string_view text, const engine::SceneObject* context = nullptr) const;
    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value) const;
    engine::Random& random() const;
    void openUrl(std::string_view url) const;
    // The log itself, for code that writes from another thread (it is thread-safe).
    engine::Log& log() const;
    // The ads SDK, or null where the runtime has none.
    engine::AdsSdk* ads() const;

private:
    engine::Runtime& runtime_;
};

}  // namespace crown::game
