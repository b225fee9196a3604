#pragma once
// Reads a PNG into RGBA and measures regions of it, for screenshot checks.
#include <png.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace crown::test {

struct Rgba {
    int r, g, b, a;
};

struct PngImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, top row first

    static PngImage read(const std::string& path) {
        PngImage image;
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
        png.format = PNG_FORMAT_RGBA;
        std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(png));
        if (!png_image_finish_read(&png, nullptr, buffer.data(), 0, nullptr)) return image;
        image.width = int(png.width);
        image.height = int(png.height);
        image.pixels = std::move(buffer);
        return image;
    }
    bool empty() const { return pixels.empty(); }
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // The share of pixels in a region (fractions of the image) that pass a test.
    double share(double x0, double y0, double x1, double y1,
                 const std::function<bool(Rgba)>& test) const {
        int n = 0, hits = 0;
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x, ++n) hits += test(at(x, y));
        return n ? double(hits) / n : 0.0;
    }
};

}  // namespace crown::test
