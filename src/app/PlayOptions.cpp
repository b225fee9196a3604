#include "app/PlayOptions.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace crown::app {

namespace {

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            double v = std::stod(std::string(text), &used);
            if (used != text.size() || !std::isfinite(v)) return false;
            out = static_cast<T>(v);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

}  // namespace

std::string parsePlayOptions(int argc, char** argv, PlayOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        auto needValue = [&]() -> bool {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        auto missing = [&] { return std::string(arg) + " needs a value"; };
        auto bad = [&](std::string_view what) {
            return std::string(arg) + ": '" + std::string(value) + "' is not " + std::string(what);
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--fresh") {
            o.fresh = true;
        } else if (arg == "--autopilot" || arg == "--autopilot=strong") {
            o.autopilot = PlayOptions::Autopilot::Strong;
        } else if (arg == "--autopilot=weak") {
            o.autopilot = PlayOptions::Autopilot::Weak;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--no-sound") {
            o.sound = false;
        } else if (arg == "--level") {
            if (!needValue()) return missing();
            int level = 0;
            if (!parseNumber(value, level) || level < 0) return bad("a build index (0 or more)");
            o.level = level;
        } else if (arg == "--window") {
            if (!needValue()) return missing();
            auto x = value.find('x');
            int w = 0, h = 0;
            if (x == std::string_view::npos || !parseNumber(value.substr(0, x), w) ||
                !parseNumber(value.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                return bad("a size WxH (64 to 16384 each)");
            o.width = w;
            o.height = h;
        } else if (arg == "--seed") {
            if (!needValue()) return missing();
            std::uint64_t seed = 0;
            if (!parseNumber(value, seed)) return bad("a whole number");
            o.seed = seed;
        } else if (arg == "--ads-fill") {
            if (!needValue()) return missing();
            double fill = 0;
            if (!parseNumber(value, fill) || fill < 0.0 || fill > 1.0)
                return bad("a rate from 0 to 1");
            o.adsFill = fill;
        } else if (arg == "--screenshot-at") {
            if (!needValue()) return missing();
            auto colon = value.find(':');
            double at = 0;
            if (colon == std::string_view::npos || !parseNumber(value.substr(0, colon), at) ||
                at < 0.0 || colon + 1 == value.size())
                return bad("SECONDS:FILE");
            o.screenshots.push_back({at, std::string(value.substr(colon + 1))});
        } else if (arg == "--input-script") {
            if (!needValue()) return missing();
            o.inputScript = value;
        } else if (arg == "--quit-at") {
            if (!needValue()) return missing();
            if (!parseNumber(value, o.quitAt) || o.quitAt < 0.0) return bad("a time in seconds");
        } else if (arg == "--fixed-dt") {
            if (!needValue()) return missing();
            if (!parseNumber(value, o.fixedDt) || !(o.fixedDt > 0.0f) || o.fixedDt > 0.25f)
                return bad("a frame time above 0 and at most 0.25 s");
        } else {
            return "unknown option " + std::string(arg);
        }
    }
    return {};
}

}  // namespace crown::app
