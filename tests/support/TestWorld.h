#pragma once
// A runtime for tests: in-memory preferences, a captured log, a recording URL
// opener, a seeded generator, an ads SDK on a manual clock that each frame
// moves on, and the game's own physics layers and controllers. Create objects
// in code, then step frames.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLibrary.h"
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Random.h"
#include "engine/services/UrlOpener.h"
#include "engine/services/ads/AdsSdk.h"

namespace crown::test {

using namespace crown::engine;

class TestWorld {
public:
    explicit TestWorld(std::uint64_t seed = 1);
    ~TestWorld();

    Log log{false};
    Random random;
    MemoryPreferences preferences;
    RecordingUrlOpener urls{log};
    AdsSdk ads{AdsSettings{.manualClock = true}};
    AssetLibrary assets{CROWN_ASSET_DIR};  // the systems' tables; not the scene source
    Runtime runtime;
    std::vector<LogRecord> lines;  // everything logged, in order

    SceneObject& create(std::string name, Vec3 position = Vec3(0.0f), Transform* parent = nullptr);
    void frames(int count, float dt = 1.0f / 60.0f);
    // Runs round(seconds / dt) frames of dt.
    void seconds(float seconds, float dt = 1.0f / 60.0f);

    bool logged(std::string_view text) const { return count(text) > 0; }
    int count(std::string_view text) const;
    int warnings() const;

private:
    int sink_ = 0;
};

}  // namespace crown::test
