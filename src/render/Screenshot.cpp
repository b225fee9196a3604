#include "render/Screenshot.h"

#include <GLES3/gl3.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace crown::render {

namespace {
// libpng reports errors by longjmp; nothing with a destructor may live in the
// frame that calls setjmp, so the encoding stays in a function of plain locals.
bool encodePng(FILE* file, int width, int height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

bool saveScreenshot(const std::string& path, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "nothing to capture: the window has no pixels";
        return false;
    }
    const auto rowBytes = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom, PNG's at the top.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            pixels.data() + rowBytes * static_cast<size_t>(height - 1 - y);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The framebuffer's alpha is not the picture's; store every pixel opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!encodePng(file, width, height, rows.data())) {
        std::fclose(file);
        error = "libpng could not encode " + path;
        return false;
    }
    if (std::fclose(file) != 0) {
        error = "cannot finish writing " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace crown::render
