#pragma once
// This frame's runners as the looks see them: an object wearing the body look
// is a runner; the body parts of a puppet that follows it take its colour,
// and its head is where its puppet's head or its animated pose's head is.
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"

namespace crown::engine {
class SceneObject;
}

namespace crown::render {

inline constexpr std::string_view kBodyLook = "body";

class RunnerBodies {
public:
    // Where a runner's head is drawn: centre, rotation (its +y is up out of
    // the head) and radius.
    struct Head {
        engine::Vec3 centre{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float radius = 0.0f;
    };
    // The radius of the head drawn for an animated pose.
    static constexpr float kPoseHead = 0.14f;

    // Reads the runners and puppets among `objects`, and adds a shadow
    // caster for each runner drawn (at its puppet's hips, else above its feet).
    void gather(const std::vector<engine::SceneObject*>& objects,
                std::vector<engine::Vec3>& shadowCasters);

    // The colour of a runner or of one of its puppet's body parts, or null.
    const engine::Vec4* colourOf(const engine::SceneObject& object) const;
    // The runner is drawn from its puppet's body parts, or from its
    // Animator's pose: its own colliders are not drawn.
    bool drawnByPuppet(const engine::SceneObject& runner) const;
    bool drawnByPose(const engine::SceneObject& runner) const;
    const Head* head(const engine::SceneObject& runner) const;

    // The runner an object belongs to: itself or its nearest ancestor wearing the body look.
    static const engine::SceneObject* runnerAbove(const engine::SceneObject* object);

private:
    // Rebuilt every frame; kept to reuse their storage.
    std::unordered_map<const engine::SceneObject*, engine::Vec4> colour_;
    std::unordered_set<const engine::SceneObject*> drawnByPuppet_;
    std::unordered_set<const engine::SceneObject*> drawnByPose_;
    std::vector<const engine::SceneObject*> runners_;
    std::unordered_map<const engine::SceneObject*, Head> heads_;
};

}  // namespace crown::render
