#pragma once
// How many template copies the runtime makes: at most kPerFrame (and
// kComponentsPerFrame components) in one frame and kAlive alive at once in a
// scene. A thrower that fires every frame, or
// many times a frame, would otherwise fill memory faster than its copies
// expire. A refused copy is reported once per scene for each limit.
#include <memory>
#include <string_view>
#include <vector>

namespace crown::engine {

class Log;
class SceneObject;

class CopyBudget {
public:
    static constexpr int kPerFrame = 32;
    static constexpr int kAlive = 1000;
    // Components those copies may bring in one frame: a copy may be large.
    static constexpr int kComponentsPerFrame = 4000;

    // Whether one more copy may be made in frame `frame`; warns on the first refusal of each kind.
    bool admit(long long frame, std::string_view prefab, Log& log);
    // A copy was made, with `components` components in all.
    void made(SceneObject& root, size_t components);
    // A new scene starts with the whole budget and may warn again.
    void sceneLoaded();

private:
    long long frame_ = -1;
    int madeThisFrame_ = 0;
    size_t componentsThisFrame_ = 0;
    std::vector<std::weak_ptr<SceneObject>> alive_;
    bool warnedFrame_ = false;
    bool warnedAlive_ = false;
};

}  // namespace crown::engine
