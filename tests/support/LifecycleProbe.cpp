/*
 * Writes lifecycle calls into a journal and lets a test run its own code at some of them. An
 * override first notes its call if the heard mask has its bit, then runs its hook, if it has one,
 * so a hook finds its own call already noted. Without a journal nothing is written, but hooks
 * still run.
 */
#include "support/LifecycleProbe.h"

#include <utility>

#include "engine/core/SceneObject.h"

namespace crown::test {

namespace {
// The hook is emptied before it runs, so it can install a successor for the next call.
void runOnce(std::function<void(LifecycleProbe&)>& hook, LifecycleProbe& probe) {
    if (hook) std::exchange(hook, nullptr)(probe);
}
}  // namespace

void LifecycleProbe::note(const std::string& what) {
    if (!journal) return;
    const std::string& name = object().name();
    journal->push_back(name.empty() ? what : name + "." + what);
}

void LifecycleProbe::noteIfHeard(unsigned call, const char* what) {
    if (heard & call) note(what);
}

void LifecycleProbe::awake() {
    noteIfHeard(calls::kAwake, "awake");
    runOnce(onAwake, *this);
}

void LifecycleProbe::start() {
    noteIfHeard(calls::kStart, "start");
    if (heard & calls::kRoutine) startRoutine(everyFrame());
}

void LifecycleProbe::fixedUpdate() {
    noteIfHeard(calls::kFixed, "fixed");
    runOnce(onFixed, *this);
}

void LifecycleProbe::update() {
    noteIfHeard(calls::kUpdate, "update");
    runOnce(onUpdate, *this);
}

void LifecycleProbe::lateUpdate() {
    noteIfHeard(calls::kLate, "late");
}

void LifecycleProbe::onAnimatorMove() {
    if (heard & calls::kMove)
        note("move");
    else
        Component::onAnimatorMove();
}

void LifecycleProbe::onDestroy() {
    noteIfHeard(calls::kDestroy, "destroy");
    runOnce(onDestroyed, *this);
}

engine::Routine LifecycleProbe::everyFrame() {
    for (;;) {
        co_await engine::waitSeconds(0.0f);
        note("routine");
    }
}

// heard is still 0 while add runs, so an awake inside it leaves no line.
LifecycleProbe& addProbe(engine::SceneObject& object, Journal& journal, unsigned heard) {
    auto& probe = object.add<LifecycleProbe>();
    probe.journal = &journal;
    probe.heard = heard;
    return probe;
}

}  // namespace crown::test
