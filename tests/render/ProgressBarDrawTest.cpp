// The race's progress bar drawn by the real renderer, checked by its pixels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/ProgressBar.h"
#include "render/DemoCourse.h"
#include "render/RenderWindowTest.h"

namespace crown::render {
namespace {

using engine::Vec4;
using test::Rgba;

class ProgressBarDrawTest : public RenderWindowTest {};

// Two runners side by side on the course share a place on the bar: the
// crowned one's dot is drawn over the other, so the crown sits on its colour.
TEST_F(ProgressBarDrawTest, TheLeadersDotLiesOverARunnerItMeets) {
    test::TestWorld world;
    test::buildDemoCourse(world);
    world.runtime.find("Canvas/panelContinue")->setActive(false);
    auto& bar = world.create("Bar").add<engine::ProgressBar>();
    bar.layout = {{0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 14.0f}};
    const Vec4 purple{0.6f, 0.1f, 0.9f, 1.0f}, green{0.1f, 0.9f, 0.1f, 1.0f};
    bar.dots = {{0.5f, purple, true, false}, {0.5f, green, false, false}};
    world.frames(2);
    renderer_->render(world.runtime, {});
    const test::PngImage shot = saveShot(::testing::TempDir() + "progress-bar.png");
    ASSERT_FALSE(shot.empty());
    const auto near = [](Vec4 colour) {
        return [colour](Rgba p) {
            return std::abs(p.r - colour.x * 255) < 30 && std::abs(p.g - colour.y * 255) < 30 &&
                   std::abs(p.b - colour.z * 255) < 30;
        };
    };
    // The dots' middle, the window's centre.
    EXPECT_GT(shot.share(0.495, 0.49, 0.505, 0.51, near(purple)), 0.9);
    EXPECT_EQ(shot.share(0.48, 0.47, 0.52, 0.53, near(green)), 0.0);
}

}  // namespace
}  // namespace crown::render
