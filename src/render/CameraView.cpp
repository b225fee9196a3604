#include "render/CameraView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/view/Camera.h"
#include "engine/view/Visual.h"

namespace crown::render {

using namespace engine;

namespace {
constexpr float kFramedAspect = 9.0f / 16.0f;  // width over height
constexpr float kMaxFieldOfView = 150.0f;      // degrees, vertical
}  // namespace

CameraPose cameraPoseOf(const Runtime& runtime) {
    CameraPose pose;
    if (const Camera* camera = Camera::main(runtime)) {
        pose.position = camera->transform().position();
        pose.rotation = camera->transform().rotation();
        pose.fieldOfView = camera->fieldOfView;
        pose.nearClip = camera->nearClip;
        pose.farClip = camera->farClip;
    } else if (const Visual* focus = Visual::focusOf(runtime)) {
        pose.position = focus->transform().position() + Vec3(0.0f, 3.5f, -6.0f);
        pose.rotation = eulerDegrees(Vec3(22.0f, 0.0f, 0.0f));
    }
    // A broken camera must not poison the whole frame.
    if (!isFinite(pose.position)) pose.position = Vec3(0.0f, 3.0f, -6.0f);
    if (!isFinite(pose.rotation) || glm::length(pose.rotation) < 1e-6f)
        pose.rotation = identityRotation();
    if (!(pose.fieldOfView > 1.0f && pose.fieldOfView < 179.0f)) pose.fieldOfView = 60.0f;
    if (!(pose.nearClip > 0.0f)) pose.nearClip = 0.1f;
    if (!(pose.farClip > pose.nearClip)) pose.farClip = pose.nearClip + 1000.0f;
    return pose;
}

Mat4 viewMatrix(const CameraPose& pose) {
    Mat4 cameraToWorld =
        glm::translate(Mat4(1.0f), pose.position) * glm::mat4_cast(glm::normalize(pose.rotation));
    // The camera looks along its +z; GL's eye looks along -z.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

Mat4 projectionMatrix(const CameraPose& pose, float aspect) {
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
    float fovY = pose.fieldOfView * kDegToRad;
    // A screen narrower than the portrait layout the courses are framed for
    // opens the view upward and downward, so the course's width stays in view.
    if (aspect < kFramedAspect)
        fovY = std::min(2.0f * std::atan(std::tan(0.5f * fovY) * kFramedAspect / aspect),
                        kMaxFieldOfView * kDegToRad);
    return glm::perspective(fovY, aspect, pose.nearClip, pose.farClip);
}

}  // namespace crown::render
