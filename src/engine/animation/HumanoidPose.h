#pragma once
// The bones of the simple humanoid that the controller's clips pose, and one
// pose: each bone's position and rotation relative to the character's root.
// Root space: origin between the feet on the ground, +y up, +z forward, +x right.
#include <array>
#include <optional>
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

// "hips", "spine", "chest", "head", "upperArmL", ... "lowerLegR".
std::string_view boneName(Bone bone);
std::optional<Bone> boneByName(std::string_view name);

// The fixed shape of the skeleton: each bone hangs off its parent at an offset
// given in the parent's frame. Trunk bones run along their local +y, limbs
// along their local -y; `length` is how far.
struct BoneInfo {
    Bone parent;  // Hips is its own parent (the root bone)
    Vec3 offset;  // of the joint, in the parent's frame (for Hips: the rest position)
    float length;
    float radius;  // thickness of the body part, for renderers and ragdolls
    bool limb;     // runs along -y
};
const BoneInfo& boneInfo(Bone bone);

struct BonePose {
    Vec3 position{0.0f};  // of the bone's start (joint), root space
    Quat rotation =
        identityRotation();  // root space; the bone runs along its local -y (limbs) or +y (trunk)

    // The far end of the bone, root space.
    Vec3 tip(Bone bone) const;
    // The middle of the bone, root space (where a body part's centre sits).
    Vec3 middle(Bone bone) const;
};

struct HumanoidPose {
    std::array<BonePose, kBoneCount> bones{};
    BonePose& operator[](Bone b) { return bones[static_cast<int>(b)]; }
    const BonePose& operator[](Bone b) const { return bones[static_cast<int>(b)]; }

    // Standing straight, arms hanging.
    static HumanoidPose rest();
};

// Joint rotations of every bone relative to its parent, plus where the hips
// are: what motions produce and layers blend, before it becomes a pose.
struct LocalPose {
    Vec3 hips = boneInfo(Bone::Hips).offset;
    std::array<Quat, kBoneCount> rotation;

    LocalPose() { rotation.fill(identityRotation()); }
    Quat& operator[](Bone b) { return rotation[static_cast<int>(b)]; }
    const Quat& operator[](Bone b) const { return rotation[static_cast<int>(b)]; }

    // Walks the skeleton from the hips out.
    void toPose(HumanoidPose& out) const;
};

// Blends b over a by weight w (0 keeps a), bone by bone; only the bones in
// mask when one is given.
void blend(LocalPose& a, const LocalPose& b, float w, const std::array<bool, kBoneCount>* mask);

}  // namespace crown::engine
