#pragma once
// Saves what the current GL framebuffer shows as a PNG file.
#include <string>

namespace crown::render {

// Reads the framebuffer's RGBA pixels (call before swapping) and writes them
// top row first; false with the reason in `error`.
bool saveScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace crown::render
