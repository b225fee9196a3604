/*
 * Passes calls on to the runtime behind a component, so game code can make a Platform on the spot
 * for a single call. The physics and input systems are looked up anew each time and may be absent;
 * those queries then give a neutral answer. Time, scenes, cues, the log and preferences are taken
 * straight from the runtime with no such check.
 */
#include "game/common/Platform.h"

#include "engine/core/Component.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/UrlOpener.h"
#include "engine/view/Camera.h"

namespace crown::game {

using namespace crown::engine;

// Keeps only a reference, so the runtime has to outlive this object.
Platform::Platform(const Component& component) : runtime_(component.runtime()) {}

float Platform::deltaTime() const {
    return runtime_.time().deltaTime();
}

double Platform::time() const {
    return runtime_.time().time();
}

float Platform::fixedDeltaTime() const {
    return runtime_.time().fixedDeltaTime();
}

Vec3 Platform::gravity() const {
    const PhysicsWorld* world = runtime_.system<PhysicsWorld>();
    // The fallback pulls along negative y, so callers can count on a downward, nonzero gravity
    // even without a physics world.
    return world ? world->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

std::optional<RaycastHit> Platform::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            QueryFilter filter) const {
    const PhysicsWorld* world = runtime_.system<PhysicsWorld>();
    // An empty result can mean no hit or no physics world; the caller cannot tell which.
    if (!world) return std::nullopt;
    return world->raycast(origin, direction, maxDistance, filter);
}

std::optional<RaycastHit> Platform::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                               float maxDistance, QueryFilter filter) const {
    const PhysicsWorld* world = runtime_.system<PhysicsWorld>();
    if (!world) return std::nullopt;
    return world->sphereCast(origin, radius, direction, maxDistance, filter);
}

bool Platform::buttonDown(std::string_view name) const {
    const Input* input = runtime_.system<Input>();
    // The null test has to stand first, since && stops there when the input system is absent.
    return input && input->buttonDown(name);
}

bool Platform::key(Key k) const {
    const Input* input = runtime_.system<Input>();
    return input && input->key(k);
}

float Platform::axis(std::string_view name) const {
    const Input* input = runtime_.system<Input>();
    return input ? input->axis(name) : 0.0f;
}

int Platform::touchCount() const {
    const Input* input = runtime_.system<Input>();
    return input ? input->touchCount() : 0;
}

Touch Platform::touch(int index) const {
    const Input* input = runtime_.system<Input>();
    // Without input any index yields a default Touch, so touchCount(), which is 0 then, tells
    // whether a touch is real.
    return input ? input->touch(index) : Touch{};
}

Camera* Platform::mainCamera() const {
    return Camera::main(runtime_);
}

int Platform::activeBuildIndex() const {
    return runtime_.activeBuildIndex();
}

void Platform::loadScene(int buildIndex) const {
    runtime_.loadScene(buildIndex);
}

SceneObject* Platform::instantiate(const Prefab& prefab, Vec3 position, Quat rotation) const {
    return runtime_.instantiate(prefab, position, rotation);
}

void Platform::destroy(SceneObject& object) const {
    runtime_.destroy(object);
}

void Platform::destroyImmediate(SceneObject& object) const {
    runtime_.destroyImmediate(object);
}

void Platform::keepAcrossLoads(SceneObject& object) const {
    runtime_.keepAcrossLoads(object);
}

void Platform::keepUntilEnd(std::shared_ptr<const void> thing) const {
    // Hands on this call's own share of the pointer instead of copying it, so thing must not be
    // used after this line.
    runtime_.keepUntilEnd(std::move(thing));
}

void Platform::cue(const Cue& cue) const {
    runtime_.cues().raise(cue);
}

void Platform::cue(std::string_view kind, SceneObject& about, float amount) const {
    // The position is read at the moment of raising, while the object goes along as a pointer that
    // listeners can compare with their own, as WinnerCheer does.
    runtime_.cues().raise({kind, about.transform().position(), &about, amount});
}

void Platform::info(std::string_view text, const SceneObject* context) const {
    // Without a context object the line carries an empty path.
    runtime_.log().info(text, context ? context->path() : std::string());
}

void Platform::warning(std::string_view text, const SceneObject* context) const {
    runtime_.log().warning(text, context ? context->path() : std::string());
}

int Platform::getInt(std::string_view key, int fallback) const {
    return runtime_.preferences().getInt(key, fallback);
}

void Platform::setInt(std::string_view key, int value) const {
    runtime_.preferences().setInt(key, value);
}

Random& Platform::random() const {
    return runtime_.random();
}

void Platform::openUrl(std::string_view url) const {
    runtime_.urls().open(url);
}

Log& Platform::log() const {
    return runtime_.log();
}

AdsSdk* Platform::ads() const {
    // The pointer is passed on untested, so a caller has to check it for null.
    return runtime_.services().ads;
}

}  // namespace crown::game
