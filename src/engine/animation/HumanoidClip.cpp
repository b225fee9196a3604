#include "engine/animation/HumanoidClip.h"

#include <cmath>
#include <utility>

namespace crown::engine {

namespace {

Vec4 asVector(const Quat& q) {
    return Vec4(q.x, q.y, q.z, q.w);
}

// Uniform Catmull-Rom from b to c, with a and d their outer neighbours, as
// the coefficients of its cubic in t.
template <class T>
std::array<T, 4> catmullRom(const T& a, const T& b, const T& c, const T& d) {
    return {b, 0.5f * (c - a), 0.5f * (2.0f * a - 5.0f * b + 4.0f * c - d),
            0.5f * (3.0f * b - a - 3.0f * c + d)};
}

template <class T>
T cubic(const std::array<T, 4>& c, float t) {
    return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
}

// q or -q, whichever lies on the same side as `near`: both are the same
// rotation, and the curve must not swing the long way round.
Vec4 beside(Vec4 q, const Vec4& near) {
    return glm::dot(q, near) < 0.0f ? -q : q;
}

}  // namespace

void HumanoidClip::setKeys(std::vector<LocalPose> keys) {
    keys_ = std::move(keys);
    segments_.clear();
    const size_t n = keys_.size();
    if (n < 2) return;
    segments_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const LocalPose& a = keys_[(i + n - 1) % n];
        const LocalPose& b = keys_[i];
        const LocalPose& c = keys_[(i + 1) % n];
        const LocalPose& d = keys_[(i + 2) % n];
        Segment& s = segments_[i];
        s.hips = catmullRom(a.hips, b.hips, c.hips, d.hips);
        for (size_t k = 0; k < static_cast<size_t>(kBoneCount); ++k) {
            const Vec4 qb = asVector(b.rotation[k]);
            const Vec4 qc = beside(asVector(c.rotation[k]), qb);
            const Vec4 qa = beside(asVector(a.rotation[k]), qb);
            const Vec4 qd = beside(asVector(d.rotation[k]), qc);
            s.rotation[k] = catmullRom(qa, qb, qc, qd);
        }
    }
}

void HumanoidClip::sample(float phase, LocalPose& out) const {
    const size_t n = keys_.size();
    if (n == 0) {
        out = LocalPose();
        return;
    }
    if (n == 1) {
        out = keys_[0];
        return;
    }
    const float s = (phase - std::floor(phase)) * static_cast<float>(n);
    const size_t i = std::min(static_cast<size_t>(s), n - 1);
    const float t = s - static_cast<float>(i);
    const Segment& seg = segments_[i];
    out.hips = cubic(seg.hips, t);
    for (size_t k = 0; k < static_cast<size_t>(kBoneCount); ++k) {
        const Vec4 q = glm::normalize(cubic(seg.rotation[k], t));
        out.rotation[k] = Quat(q.w, q.x, q.y, q.z);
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
