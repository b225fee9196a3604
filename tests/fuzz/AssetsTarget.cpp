// A small asset folder made from the input's bytes: prefabs that hold copies
// of the next one (so that copies multiply), objects with many colliders on
// one body, and throwers with short delays. The folder is checked as
// check-assets does, then its scene is loaded and run for a few frames.
// The input may ask for millions of objects; the build bounds, set far below
// the game's, refuse them after a few hundred components, so that a run stays
// short. Prefabs carry few colliders and the scene's one heap up to 1,020 (a
// load quadratic in them takes seconds). Content that grows past what the
// bounds catch, or costs more than linear time in what they let through,
// shows as a hang or a memory limit.
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/StandardSystems.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Random.h"
#include "engine/services/UrlOpener.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/ScratchDir.h"

namespace crown::fuzz {

namespace fs = std::filesystem;
using namespace crown::engine;

namespace {

constexpr BuildLimits kLimits{.objects = 64, .components = 2048};

// The input's bytes in turn; zeros once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned next() { return at_ < size_ ? data_[at_++] : 0u; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// `colliders` colliders and a byte's worth of other components: a body, a
// thrower, an Animator.
std::string components(Bytes& in, int prefabs, unsigned colliders) {
    const unsigned kinds = in.next();
    std::string list;
    auto add = [&list](const std::string& entry) { list += (list.empty() ? "" : ",") + entry; };
    if (kinds & 1u) add(R"({"type":"RigidBody"})");
    for (unsigned i = 0; i < colliders; ++i)
        add(std::string(kinds & 2u ? R"({"type":"SphereCollider","center":[)"
                                   : R"({"type":"BoxCollider","center":[)") +
            std::to_string(i % 97) + ",0," + std::to_string(i / 97) + "]}");
    if (kinds & 4u)
        add(R"({"type":"obstacleShooter","ball":"Fan)" + std::to_string(prefabs - 1) +
            R"(","delay":)" + std::to_string(0.00002 * (1 + (kinds >> 4))) + "}");
    if (kinds & 8u) add(R"({"type":"Animator","controller":"humanoid"})");
    return "[" + list + "]";
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

const fs::path& assetDir() {
    const fs::path& dir = scratchDir("assets");
    static const bool ready = [&] {
        const fs::path shipped = CROWN_ASSET_DIR;
        fs::copy(shipped / "controllers", dir / "controllers", fs::copy_options::recursive);
        fs::copy_file(shipped / "physics.json", dir / "physics.json");
        write(dir / "build.json", R"({"scenes": ["scene.json"]})");
        fs::create_directory(dir / "prefabs");
        return true;
    }();
    (void)ready;
    return dir;
}

}  // namespace

int fuzzAssets(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const fs::path& dir = assetDir();
    clearDir(dir / "prefabs");
    // Prefab i holds up to 15 copies of prefab i + 1; the last holds none.
    const int prefabs = 1 + static_cast<int>(in.next() % 8u);
    for (int i = 0; i < prefabs; ++i) {
        const unsigned copies = i + 1 < prefabs ? in.next() % 16u : 0u;
        std::string children;
        for (unsigned c = 0; c < copies; ++c)
            children += (c ? ", " : "") + std::string(R"({"prefab": "Fan)") +
                        std::to_string(i + 1) + R"("})";
        write(dir / "prefabs" / ("Fan" + std::to_string(i) + ".json"),
              R"({"name": "F", "components": )" + components(in, prefabs, in.next() % 16u) +
                  R"(, "children": [)" + children + "]}");
    }
    write(dir / "scene.json",
          R"({"objects": [{"prefab": "Fan0"}, {"name": "Heap", "components": )" +
              components(in, prefabs, in.next() * 4u) + "}]}");

    Log log(false);
    Random random(1);
    MemoryPreferences preferences;
    RecordingUrlOpener urls(log);
    AssetLibrary checked(dir);
    checked.setBuildLimits(kLimits);
    bool sceneValid = true;  // prefabs the scene never reaches may be broken on their own
    for (const AssetError& error : checked.checkAll()) sceneValid &= error.file != "scene.json";

    AssetLibrary assets(dir);
    assets.setBuildLimits(kLimits);
    if (!assets.readBuildList()) std::abort();
    Runtime runtime(Services{&log, &random, &preferences, &urls});
    addStandardSystems(runtime, assets);
    runtime.setSceneSource(&assets);
    runtime.loadScene(0);
    // A few short frames: the load is what is under test, not the physics of
    // a thousand overlapping colliders, which costs what it costs.
    for (int frame = 0; frame < 3; ++frame) runtime.frame(1.0f / 60.0f);
    // The scene that the check calls valid loads, and one it refuses does not.
    if (sceneValid != !assets.lastLoadError()) std::abort();
    return 0;
}

}  // namespace crown::fuzz
