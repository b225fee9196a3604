// A `sim --input` timeline, read and played through the input system.
#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/json/JsonFile.h"
#include "fuzz/FuzzTargets.h"

namespace crown::fuzz {

using namespace crown::engine;

int fuzzTimeline(const std::uint8_t* data, std::size_t size) {
    auto json = parseJson(asText(data, size), "timeline.json");
    if (!json) return 0;
    auto timeline = ScriptedInput::fromJson(*json, "timeline.json");
    if (!timeline) {
        if (timeline.error().message.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    timeline->clicks();
    Input input;
    input.setBackend(&*timeline);
    // Short frames, then long ones, to play events far apart.
    for (float dt : {0.0f, 1.0f / 60.0f, 0.1f, 1.0f, 10.0f, 1000.0f, 1e6f, 1e30f}) {
        input.readInput(dt);
        for (int i = 0; i < input.touchCount(); ++i)
            if (!isFinite(input.touch(i).position)) std::abort();
        for (auto name : kVirtualAxes)
            if (!(std::abs(input.axis(name)) <= 1.0f)) std::abort();
    }
    return 0;
}

}  // namespace crown::fuzz
