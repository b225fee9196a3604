// check-assets' rule for finish and checkpoint volumes: each one must reach
// across the whole course under it and from below its floor to above the
// highest point a runner's capsule reaches in a jump, so that nobody crosses a
// line without entering its volume. The jump comes from the scene's own
// runners (the Runner prefab with whatever the scene overrides).
#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetCheckers.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/CharacterMotor.h"
#include "game/common/Tags.h"

namespace crown::game {

using namespace crown::engine;

namespace {

// Reaching the limits to the centimetre is enough.
constexpr float kSlack = 0.01f;

struct Bounds {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};
};

Bounds worldBounds(const BoxCollider& box) {
    const Transform& t = box.transform();
    Bounds b;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                        (corner & 4) ? 0.5f : -0.5f);
        const Vec3 p = t.transformPoint(box.center() + sign * box.size());
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// The highest point above its floor any runner of the scene reaches: its
// jump's peak plus the top of its standing capsule.
struct Reach {
    float height = 0.0f;
    float peak = 0.0f;
    float capsuleTop = 0.0f;
    LayerMask ground;
};

std::optional<Reach> runnersReach(const Runtime& scene) {
    std::optional<Reach> reach;
    LayerMask ground;
    for (const SceneObject* o : scene.objects()) {
        const auto* motor = o->get<CharacterMotor>();
        const auto* capsule = o->get<CapsuleCollider>();
        if (!motor || !capsule) continue;
        ground = ground | motor->groundLayers;
        const float peak = motor->jumpPeak(PhysicsWorld::kStandardGravity);
        const float capsuleTop = capsule->center().y + 0.5f * capsule->height();
        if (!reach || peak + capsuleTop > reach->height)
            reach = Reach{peak + capsuleTop, peak, capsuleTop, {}};
    }
    if (reach) reach->ground = ground;
    return reach;
}

// The floors a runner races on: boxes on its ground layers, except those under
// the top of a losing zone (whoever is down there is out of the race).
std::vector<Bounds> courseFloors(const Runtime& scene, LayerMask ground) {
    std::vector<Bounds> floors, lost;
    for (const SceneObject* o : scene.objects()) {
        const auto* box = o->get<BoxCollider>();
        if (!box) continue;
        if (box->isTrigger() && o->compareTag(tags::kLost)) lost.push_back(worldBounds(*box));
        if (!box->isTrigger() && ground.contains(o->layer())) floors.push_back(worldBounds(*box));
    }
    std::erase_if(floors, [&](const Bounds& f) {
        return std::any_of(lost.begin(), lost.end(), [&](const Bounds& l) {
            return f.max.y <= l.max.y && f.min.x >= l.min.x && f.max.x <= l.max.x &&
                   f.min.z >= l.min.z && f.max.z <= l.max.z;
        });
    });
    return floors;
}

// The JSON pointer of the object at `path` in the scene document, as far down
// as the document spells it out (an object inside a prefab copy points at the copy).
std::string pointerOf(const Json& document, const std::string& path) {
    std::string pointer;
    const Json* list = document.is_object() ? &document["objects"] : nullptr;
    std::string listPointer = "/objects";
    size_t from = 0;
    while (list && list->is_array() && from <= path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, slash - from);
        const Json* found = nullptr;
        for (size_t i = 0; i < list->size() && !found; ++i) {
            const Json& item = (*list)[i];
            if (item.is_object() && item.value("name", "") == name) {
                found = &item;
                pointer = childPointer(listPointer, i);
            }
        }
        if (!found) break;
        list = found->contains("children") ? &(*found)["children"] : nullptr;
        listPointer = childPointer(pointer, "children");
        from = slash + 1;
    }
    return pointer;
}

std::string metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

std::vector<AssetError> checkLineVolumes(const Runtime& scene, const Json& document,
                                         const std::string& shownAs) {
    std::vector<AssetError> errors;
    const std::optional<Reach> reach = runnersReach(scene);
    if (!reach) return errors;  // nobody runs here

    const std::vector<Bounds> floors = courseFloors(scene, reach->ground);

    for (const SceneObject* o : scene.objects()) {
        const bool finish = o->compareTag(tags::kWon);
        if (!finish && !o->compareTag(tags::kCheckPoint)) continue;
        const auto* box = o->get<BoxCollider>();
        if (!box) continue;
        const Bounds volume = worldBounds(*box);
        // The course under the volume: every floor box its depth overlaps.
        float floorTop = std::numeric_limits<float>::lowest();
        float floorBottom = std::numeric_limits<float>::max();
        float left = std::numeric_limits<float>::max();
        float right = std::numeric_limits<float>::lowest();
        for (const Bounds& f : floors) {
            if (f.max.z <= volume.min.z || f.min.z >= volume.max.z) continue;
            floorTop = std::max(floorTop, f.max.y);
            floorBottom = std::min(floorBottom, f.max.y);
            left = std::min(left, f.min.x);
            right = std::max(right, f.max.x);
        }
        if (left > right) continue;  // over the void: no floor to stand on or jump from

        const std::string what =
            std::string(finish ? "finish" : "checkpoint") + " volume \"" + o->path() + "\"";
        auto fail = [&](std::string message) {
            errors.push_back({shownAs, pointerOf(document, o->path()), what + " " + message});
        };
        const float needTop = floorTop + reach->height;
        if (volume.max.y < needTop - kSlack || volume.min.y > floorBottom + kSlack)
            fail("spans y " + metres(volume.min.y) + " to " + metres(volume.max.y) +
                 "; it must reach from the floor at " + metres(floorBottom) + " or below to " +
                 metres(needTop) + " or above (a " + metres(reach->peak) + " m jump plus the " +
                 metres(reach->capsuleTop) + " m capsule), or a runner jumps over it");
        if (volume.min.x > left + kSlack || volume.max.x < right - kSlack)
            fail("spans x " + metres(volume.min.x) + " to " + metres(volume.max.x) +
                 "; the course under it spans " + metres(left) + " to " + metres(right) +
                 ", so a runner can pass beside it");
    }
    return errors;
}

[[maybe_unused]] const bool kLineVolumesChecked = registerSceneChecker(checkLineVolumes);

}  // namespace

}  // namespace crown::game
