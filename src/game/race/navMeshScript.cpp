/*
 * Steers a runner along a chain of targets by writing a horizontal direction into its control each
 * frame. start() checks the chain and aims near the first target. Entering a collider tagged as a
 * checkpoint calls nextTarget(), which moves on by one and picks a scattered point there, or sets
 * finished when no target is left. A problem found in either step makes the runner idle for good,
 * and update() then writes nothing.
 */
#include "game/race/navMeshScript.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/schema/Registry.h"
#include "engine/services/Random.h"
#include "game/character/ThirdPersonUserControl.h"
#include "game/common/Platform.h"
#include "game/common/Tags.h"
#include "game/race/checkPointScript.h"

namespace crown::game {

using engine::Vec2;
using engine::Vec3;

namespace {
// Within this horizontal distance of the target point the steering is zero.
constexpr float kMinSteerLength = 0.00001f;
}  // namespace

void navMeshScript::start() {
    auto* control = get<ThirdPersonUserControl>();
    if (!control) return becomeIdle("has no ThirdPersonUserControl to steer");
    driver = object().ref(control);
    if (targets.empty()) return becomeIdle("has no checkpoints in targets");
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i]) return becomeIdle("target " + std::to_string(i) + " is not set");
        // The first target needs no checkPointScript because start() scatters it by this
        // component's own accuracy; later ones supply theirs in nextTarget().
        if (i > 0 && !targets[i]->object().get<checkPointScript>())
            return becomeIdle("target " + std::to_string(i) + " (\"" + targets[i]->object().name() +
                              "\") has no checkPointScript");
    }

    targetIndex = 0;
    const Vec3 p = targets[0]->position();
    // Two draws in this order, so that a seeded run gives the same targets;
    // the integer range [0, 1) always yields 0, which keeps the target level in z.
    auto& random = Platform(*this).random();
    const float u = random.range(-1.0f, 1.0f);
    const int k = random.range(0, 1);
    currentTarget = p + Vec3(accuracy.x * u, 0.0f, accuracy.y * float(k));
    finished = false;
}

void navMeshScript::update() {
    ThirdPersonUserControl* control = driver.get();
    if (idle_ || !control) return;

    const Vec3 d = currentTarget - transform().position();
    Vec2 v(d.x, d.z);
    const float length = glm::length(v);
    // Dividing by the length makes the input independent of distance: an offset of (3, 4) has
    // length 5 and gives (0.6, 0.8). The threshold avoids a division by zero on the target itself.
    v = length > kMinSteerLength ? v / length : Vec2(0.0f);
    // Zero is still written after the last target, replacing the direction set before.
    if (finished) v = Vec2(0.0f);
    control->inputed = v;
}

void navMeshScript::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag(tags::kCheckPoint)) nextTarget();
}

void navMeshScript::nextTarget() {
    if (idle_) return;
    // With five targets, a checkpoint entered at index 4 ends the run and leaves the index and
    // target point unchanged.
    if (targetIndex >= int(targets.size()) - 1) {
        finished = true;
        return;
    }
    const int next = targetIndex + 1;
    // Looked up again because the entry may have gone since start(). The index moves only once the
    // checkpoint is found.
    engine::Transform* entry = targets[next].get();
    checkPointScript* checkpoint = entry ? entry->object().get<checkPointScript>() : nullptr;
    if (!checkpoint)
        return becomeIdle("target " + std::to_string(next) + " is gone or has no checkPointScript");

    targetIndex = next;
    spread = checkpoint->getAccuracy();
    const Vec3 p = entry->position();
    // [-2, 2) gives -2 to 1: the offset leans one step to the left.
    auto& random = Platform(*this).random();
    // With a spread.x of 0.5 the possible sideways offsets are -1, -0.5, 0 and 0.5.
    const int a = random.range(-2, 2);
    const int b = random.range(0, 1);
    currentTarget = p + Vec3(spread.x * float(a), 0.0f, spread.y * float(b));
}

void navMeshScript::becomeIdle(std::string_view problem) {
    // Only the first problem is reported, since idle_ is not cleared again here.
    if (!idle_) warn(" " + std::string(problem) + "; the runner stays idle");
    idle_ = true;
}

void describe(engine::Schema<navMeshScript>& s) {
    s.setting("targets", &navMeshScript::targets);
    s.setting("accuracy", &navMeshScript::accuracy);
    s.state("currentTarget", &navMeshScript::currentTarget);
    s.state("targetIndex", &navMeshScript::targetIndex);
    s.state("spread", &navMeshScript::spread);
    s.state("finished", &navMeshScript::finished);
    s.operation("nextTarget", &navMeshScript::nextTarget);
}

CROWN_COMPONENT(navMeshScript);

}  // namespace crown::game
