// An animation controller read from outside data, run by an Animator while
// its parameters take ordinary and extreme values.
#include <cmath>
#include <limits>
#include <memory>

#include "engine/StandardSystems.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/json/JsonFile.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Random.h"
#include "engine/services/UrlOpener.h"
#include "fuzz/FuzzTargets.h"

namespace crown::fuzz {

using namespace crown::engine;

int fuzzController(const std::uint8_t* data, std::size_t size) {
    auto json = parseJson(asText(data, size), "controllers/fuzz.json");
    // Refusing the input is a good outcome; only a controller that parses goes on to be run.
    if (!json) return 0;
    auto loaded = AnimatorController::parse(*json, "controllers/fuzz.json");
    if (!loaded) return 0;
    const ControllerRef controller = *loaded;

    Log log(false);
    Random random(1);
    MemoryPreferences preferences;
    RecordingUrlOpener urls(log);
    AssetLibrary assets(CROWN_ASSET_DIR);  // the layer table the systems read
    Runtime runtime(Services{&log, &random, &preferences, &urls});
    addStandardSystems(runtime, assets);
    auto& animator = runtime.createObject("Figure").add<Animator>();
    animator.setController(controller);
    // Lets the animation move the object, so a bad number in the motion can reach the position
    // checked at the end.
    animator.setApplyRootMotion(true);
    static constexpr float kValues[] = {
        0.0f, 1.0f, -1.0f, 0.5f, 1e30f, -1e30f, std::numeric_limits<float>::denorm_min()};
    // Two passes over 7 values make 14 frames. As 7 is odd, each value meets both states of the
    // bools: 1e30 comes at frame 4 with true and at frame 11 with false.
    for (size_t frame = 0; frame < std::size(kValues) * 2; ++frame) {
        const float value = kValues[frame % std::size(kValues)];
        for (auto& p : controller->parameters()) {
            if (p.isBool) {
                animator.setBool(p.name, frame % 2 == 0);
            } else {
                animator.setFloat(p.name, value);
            }
        }
        animator.setSpeed(frame % 3 == 0 ? 2.0f : 1.0f);
        // Long and short steps mix with both speeds; frames 0 and 12 combine a third of a second
        // with double speed.
        runtime.frame(frame % 4 == 0 ? 1.0f / 3.0f : 1.0f / 60.0f);
    }
    if (!isFinite(animator.object().transform().position())) std::abort();
    return 0;
}

}  // namespace crown::fuzz
