/*
 * Holds the fixed skeleton and turns joint rotations, given relative to the parent bone, into
 * positions and rotations in root space. toPose builds a bone from its parent's finished entry,
 * while blend mixes two poses that are still local.
 */
#include "engine/animation/HumanoidPose.h"

#include <algorithm>

namespace crown::engine {

namespace {

// Names and kSkeleton rows are both indexed by the Bone value, so a change to the enum must be
// made in both tables.
constexpr std::array<std::string_view, kBoneCount> kNames = {
    "hips",      "spine",     "chest",     "head",      "upperArmL", "lowerArmL",
    "upperArmR", "lowerArmR", "upperLegL", "lowerLegL", "upperLegR", "lowerLegR"};

// About 1.78 m tall; the feet rest 5 cm above the root (the foot itself).
const std::array<BoneInfo, kBoneCount> kSkeleton = {{
    {Bone::Hips, {0.0f, 0.95f, 0.0f}, 0.10f, 0.15f, false},
    {Bone::Hips, {0.0f, 0.10f, 0.0f}, 0.20f, 0.14f, false},
    {Bone::Spine, {0.0f, 0.20f, 0.0f}, 0.27f, 0.16f, false},
    {Bone::Chest, {0.0f, 0.27f, 0.0f}, 0.25f, 0.11f, false},
    {Bone::Chest, {-0.21f, 0.22f, 0.0f}, 0.28f, 0.05f, true},
    {Bone::UpperArmL, {0.0f, -0.28f, 0.0f}, 0.27f, 0.045f, true},
    {Bone::Chest, {0.21f, 0.22f, 0.0f}, 0.28f, 0.05f, true},
    {Bone::UpperArmR, {0.0f, -0.28f, 0.0f}, 0.27f, 0.045f, true},
    {Bone::Hips, {-0.1f, 0.0f, 0.0f}, 0.45f, 0.07f, true},
    {Bone::UpperLegL, {0.0f, -0.45f, 0.0f}, 0.45f, 0.055f, true},
    {Bone::Hips, {0.1f, 0.0f, 0.0f}, 0.45f, 0.07f, true},
    {Bone::UpperLegR, {0.0f, -0.45f, 0.0f}, 0.45f, 0.055f, true},
}};

Vec3 along(Bone bone) {
    const BoneInfo& info = boneInfo(bone);
    return Vec3(0.0f, info.limb ? -info.length : info.length, 0.0f);
}

}  // namespace

std::string_view boneName(Bone bone) {
    return kNames[static_cast<int>(bone)];
}

std::optional<Bone> boneByName(std::string_view name) {
    for (int i = 0; i < kBoneCount; ++i)
        if (kNames[i] == name) return static_cast<Bone>(i);
    return std::nullopt;
}

const BoneInfo& boneInfo(Bone bone) {
    return kSkeleton[static_cast<int>(bone)];
}

Vec3 BonePose::tip(Bone bone) const {
    // At rest the left upper arm starts at height 0.95 + 0.10 + 0.20 + 0.22 = 1.47 m, and its tip,
    // the elbow, lies 0.28 m lower at 1.19 m.
    return position + rotation * along(bone);
}

Vec3 BonePose::middle(Bone bone) const {
    return position + rotation * (0.5f * along(bone));
}

HumanoidPose HumanoidPose::rest() {
    HumanoidPose pose;
    LocalPose().toPose(pose);
    return pose;
}

void LocalPose::toPose(HumanoidPose& out) const {
    // The table lists every parent before its children.
    out[Bone::Hips].position = hips;
    // The hips are their own parent, so they are set directly and the loop starts at 1; running
    // them through it would apply their offset twice.
    out[Bone::Hips].rotation = (*this)[Bone::Hips];
    for (int i = 1; i < kBoneCount; ++i) {
        const BoneInfo& info = kSkeleton[i];
        const BonePose& parent = out[info.parent];
        out.bones[i].position = parent.position + parent.rotation * info.offset;
        out.bones[i].rotation = parent.rotation * rotation[i];
    }
}

void blend(LocalPose& a, const LocalPose& b, float w, const std::array<bool, kBoneCount>* mask) {
    w = std::clamp(w, 0.0f, 1.0f);
    if (w <= 0.0f) return;
    for (int i = 0; i < kBoneCount; ++i) {
        if (mask && !(*mask)[i]) continue;
        // Normalised lerp along the shorter arc: smooth enough between the
        // nearby rotations motions produce, and far cheaper than slerp.
        Quat q = b.rotation[i];
        // q and -q are the same rotation, but mixing opposite signs would turn the long way round
        // or nearly cancel to zero length before normalising.
        if (glm::dot(a.rotation[i], q) < 0.0f) q = -q;
        a.rotation[i] = glm::normalize(a.rotation[i] * (1.0f - w) + q * w);
    }
    // The position of the hips follows the mask entry of the Hips bone, so a layer that masks it
    // out leaves the body's height alone.
    if (!mask || (*mask)[static_cast<int>(Bone::Hips)]) a.hips += (b.hips - a.hips) * w;
}

}  // namespace crown::engine
