// The camera's view reaches the screen the right way round: what lies ahead
// is in the middle, the camera's right is the screen's right, up is up.
#include <gtest/gtest.h>

#include <cmath>

#include "render/CameraView.h"

namespace crown::render {
namespace {

using engine::Vec3;
using engine::Vec4;

Vec3 toScreen(const CameraPose& pose, Vec3 world) {
    Vec4 clip = projectionMatrix(pose, 16.0f / 9.0f) * viewMatrix(pose) * Vec4(world, 1.0f);
    return Vec3(clip) / clip.w;
}

TEST(CameraView, ProjectsTheEngineAxesOntoTheScreen) {
    struct Case {
        const char* name;
        Vec3 eulerDegrees;  // pitch, yaw, roll
    };
    for (Case c : {Case{"looking along +z", {0, 0, 0}}, Case{"turned to +x", {0, 90, 0}},
                   Case{"looking down and turned", {30, -40, 0}}}) {
        SCOPED_TRACE(c.name);
        CameraPose pose;
        pose.position = {2.0f, 3.0f, -4.0f};
        pose.rotation = engine::eulerDegrees(c.eulerDegrees);
        Vec3 forward = pose.rotation * Vec3(0, 0, 1), right = pose.rotation * Vec3(1, 0, 0),
             up = pose.rotation * Vec3(0, 1, 0);
        Vec3 ahead = pose.position + 10.0f * forward;
        Vec3 centre = toScreen(pose, ahead);
        EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
        EXPECT_GT(centre.z, -1.0f);
        EXPECT_LT(centre.z, 1.0f);
        EXPECT_GT(toScreen(pose, ahead + right).x, 0.05f);
        EXPECT_GT(toScreen(pose, ahead + up).y, 0.05f);
        // Behind the camera nothing is in front of the near plane.
        Vec4 behind =
            projectionMatrix(pose, 1.0f) * viewMatrix(pose) * Vec4(pose.position - forward, 1.0f);
        EXPECT_LT(behind.w, 0.0f);
    }
}

// How far to the side a point at the view's horizontal edge on a 9:16 screen
// lands, in clip space: 1 is the screen's edge.
TEST(CameraView, NarrowScreensKeepTheWidthOfAPortraitScreen) {
    CameraPose pose;
    pose.position = Vec3(0.0f);
    const float depth = 10.0f;
    const float halfWidth =
        depth * std::tan(0.5f * pose.fieldOfView * engine::kDegToRad) * 9.0f / 16.0f;
    auto sideOf = [&](float aspect) {
        engine::Vec4 clip = projectionMatrix(pose, aspect) * viewMatrix(pose) *
                            engine::Vec4(halfWidth, 0, depth, 1);
        return std::abs(clip.x / clip.w);
    };
    EXPECT_NEAR(sideOf(9.0f / 16.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(sideOf(9.0f / 20.0f), 1.0f, 1e-4f) << "20:9 sees as wide";
    EXPECT_NEAR(sideOf(9.0f / 21.0f), 1.0f, 1e-4f) << "21:9 sees as wide";
    EXPECT_LT(sideOf(3.0f / 4.0f), 1.0f) << "a wider screen sees more";
    EXPECT_LT(sideOf(16.0f / 9.0f), 1.0f) << "landscape sees more";
}

}  // namespace
}  // namespace crown::render
