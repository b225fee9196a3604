#pragma once
// A fixture for tests that draw with the real renderer: a 960x540 GL ES 3
// window (under a private Xvfb where no display exists) and its renderer;
// the test is skipped, with the reason, where neither can be had.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/FrameRenderer.h"
#include "render/PngImage.h"
#include "render/Screenshot.h"
#include "render/Window.h"
#include "render/XvfbDisplay.h"

namespace crown::render {

class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* why = test::windowTestsUnavailable()) GTEST_SKIP() << why;
        if (!display_.available()) GTEST_SKIP() << display_.reason();
        WindowSettings settings;
        settings.width = 960;
        settings.height = 540;
        settings.vsync = false;
        std::string error;
        window_ = Window::open(settings, error);
        if (!window_) GTEST_SKIP() << "no OpenGL ES 3.0 window here: " << error;
        renderer_ = std::make_unique<FrameRenderer>(*window_);
        ASSERT_TRUE(renderer_->init(error)) << error;
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
    }
    // Saves what the window shows as a PNG at `path` and reads it back.
    test::PngImage saveShot(const std::string& path) {
        engine::Vec2 pixels = window_->drawableSize();
        std::string error;
        EXPECT_TRUE(saveScreenshot(path, int(pixels.x), int(pixels.y), error)) << error;
        return test::PngImage::read(path);
    }

    test::XvfbDisplay display_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<FrameRenderer> renderer_;
};

}  // namespace crown::render
