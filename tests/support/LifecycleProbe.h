#pragma once
// A component that writes the lifecycle calls it receives into a journal, so
// that a test can compare the order of calls with the order it expects.
// Entries read "<object name>.<call>", or "<call>" alone on an unnamed object.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace crown::test {

using Journal = std::vector<std::string>;

// The calls a probe can note, by the word it notes; a test picks the ones
// its journals show.
namespace calls {
inline constexpr unsigned kAwake = 1u << 0;    // "awake"
inline constexpr unsigned kStart = 1u << 1;    // "start"
inline constexpr unsigned kFixed = 1u << 2;    // "fixed": fixedUpdate
inline constexpr unsigned kUpdate = 1u << 3;   // "update"
inline constexpr unsigned kLate = 1u << 4;     // "late": lateUpdate
inline constexpr unsigned kMove = 1u << 5;     // "move": onAnimatorMove
inline constexpr unsigned kRoutine = 1u << 6;  // "routine": a routine begun in start resumes
inline constexpr unsigned kDestroy = 1u << 7;  // "destroy": onDestroy
}  // namespace calls

class LifecycleProbe : public engine::Component {
public:
    Journal* journal = nullptr;
    unsigned heard = 0;  // the calls noted, from calls::
    // Each hook runs once, at the next call of its entry point, after the note.
    std::function<void(LifecycleProbe&)> onAwake, onFixed, onUpdate, onDestroyed;

    // Adds "<object name>.<what>" to the journal.
    void note(const std::string& what);

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    // Unheard, leaves the root motion to the transform as a plain component does.
    void onAnimatorMove() override;
    void onDestroy() override;

private:
    void noteIfHeard(unsigned call, const char* what);
    engine::Routine everyFrame();
};

// Adds a probe that notes the calls in `heard` to `object`. Create the object
// and the probe in one Runtime::Batch to see awake.
LifecycleProbe& addProbe(engine::SceneObject& object, Journal& journal, unsigned heard);

}  // namespace crown::test
