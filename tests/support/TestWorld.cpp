#include "support/TestWorld.h"

#include "engine/StandardSystems.h"

namespace crown::test {

TestWorld::TestWorld(std::uint64_t seed)
    : random(seed), runtime(Services{&log, &random, &preferences, &urls, &ads}) {
    sink_ = log.addSink([this](const LogRecord& r) { lines.push_back(r); });
    addStandardSystems(runtime, assets);
}

TestWorld::~TestWorld() {
    log.removeSink(sink_);
}

SceneObject& TestWorld::create(std::string name, Vec3 position, Transform* parent) {
    SceneObject& o = runtime.createObject(std::move(name), parent);
    o.transform().setPosition(position);
    return o;
}

void TestWorld::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        runtime.frame(dt);
        ads.advance(dt);
    }
}

void TestWorld::seconds(float seconds, float dt) {
    int n = static_cast<int>(seconds / dt + 0.5f);
    frames(n, dt);
}

int TestWorld::count(std::string_view text) const {
    int n = 0;
    for (auto& r : lines)
        if (r.text == text) ++n;
    return n;
}

int TestWorld::warnings() const {
    int n = 0;
    for (auto& r : lines)
        if (r.level == LogLevel::Warning) ++n;
    return n;
}

}  // namespace crown::test
