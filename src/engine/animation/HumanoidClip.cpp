#include "engine/animation/HumanoidClip.h"

#include <cmath>
#include <utility>

namespace crown::engine {

namespace {

// Uniform Catmull-Rom between b and c, with a and d their outer neighbours.
template <class T>
T catmullRom(const T& a, const T& b, const T& c, const T& d, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * b) + (c - a) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                   (3.0f * b - a - 3.0f * c + d) * t3);
}

// q or -q, whichever lies on the same side as `near`: both are the same
// rotation, and the curve must not swing the long way round.
Quat beside(Quat q, const Quat& near) {
    return glm::dot(q, near) < 0.0f ? -q : q;
}

}  // namespace

void HumanoidClip::sample(float phase, LocalPose& out) const {
    const int n = static_cast<int>(keys.size());
    if (n == 0) {
        out = LocalPose();
        return;
    }
    if (n == 1) {
        out = keys[0];
        return;
    }
    const float s = (phase - std::floor(phase)) * static_cast<float>(n);
    int i = static_cast<int>(s);
    const float t = s - static_cast<float>(i);
    i %= n;
    const LocalPose& a = keys[static_cast<size_t>((i + n - 1) % n)];
    const LocalPose& b = keys[static_cast<size_t>(i)];
    const LocalPose& c = keys[static_cast<size_t>((i + 1) % n)];
    const LocalPose& d = keys[static_cast<size_t>((i + 2) % n)];
    out.hips = catmullRom(a.hips, b.hips, c.hips, d.hips, t);
    for (int k = 0; k < kBoneCount; ++k) {
        const Quat qb = b.rotation[static_cast<size_t>(k)];
        const Quat qc = beside(c.rotation[static_cast<size_t>(k)], qb);
        const Quat qa = beside(a.rotation[static_cast<size_t>(k)], qb);
        const Quat qd = beside(d.rotation[static_cast<size_t>(k)], qc);
        out.rotation[static_cast<size_t>(k)] = glm::normalize(catmullRom(qa, qb, qc, qd, t));
    }
}

void mirror(LocalPose& pose) {
    constexpr std::pair<Bone, Bone> kSides[] = {{Bone::UpperArmL, Bone::UpperArmR},
                                                {Bone::LowerArmL, Bone::LowerArmR},
                                                {Bone::UpperLegL, Bone::UpperLegR},
                                                {Bone::LowerLegL, Bone::LowerLegR}};
    for (auto [left, right] : kSides) std::swap(pose[left], pose[right]);
    // Reflecting x turns a rotation about x the same way and one about y or z
    // the other way.
    for (Quat& q : pose.rotation) q = Quat(q.w, q.x, -q.y, -q.z);
    pose.hips.x = -pose.hips.x;
}

}  // namespace crown::engine
