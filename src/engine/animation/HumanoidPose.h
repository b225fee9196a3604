#pragma once
// The bones of the simple humanoid that the procedural motions pose, and one
// pose: each bone's position and rotation relative to the character's root.
#include <array>
#include <string_view>

#include "engine/core/Math.h"

namespace crown::engine {

enum class Bone {
    Hips,
    Spine,
    Chest,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
    Count
};
inline constexpr int kBoneCount = static_cast<int>(Bone::Count);

std::string_view boneName(Bone bone);

struct BonePose {
    Vec3 position{0.0f};  // of the bone's start (joint), root space
    Quat rotation =
        identityRotation();  // root space; the bone runs along its local -y (limbs) or +y (trunk)
};

struct HumanoidPose {
    std::array<BonePose, kBoneCount> bones{};
    BonePose& operator[](Bone b) { return bones[static_cast<int>(b)]; }
    const BonePose& operator[](Bone b) const { return bones[static_cast<int>(b)]; }
};

}  // namespace crown::engine
