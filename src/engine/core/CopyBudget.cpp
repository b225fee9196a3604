/*
 * Limits prefab copies per frame and per scene. The caller asks admit before building and reports
 * the result through made, which does the counting. The frame counters restart when the frame
 * number changes, not when a scene loads.
 */
#include "engine/core/CopyBudget.h"

#include <string>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/services/Log.h"

namespace crown::engine {

bool CopyBudget::admit(long long frame, std::string_view prefab, Log& log) {
    if (frame != frame_) {
        frame_ = frame;
        madeThisFrame_ = 0;
        componentsThisFrame_ = 0;
    }
    // Each limit has its own flag, so a refusal by one does not silence the other's warning.
    auto refuse = [&](bool& warned, const std::string& limit) {
        if (!std::exchange(warned, true))
            log.warning("a copy of prefab \"" + std::string(prefab) + "\" is refused: " + limit +
                        "; further refusals in this scene are not reported");
        return false;
    };
    // The next copy's size is not known yet, so the component limit can be overshot: at 3999, a
    // copy of 500 still passes and brings 4499.
    if (madeThisFrame_ >= kPerFrame || componentsThisFrame_ >= size_t(kComponentsPerFrame))
        return refuse(warnedFrame_, "at most " + std::to_string(kPerFrame) + " copies and " +
                                        std::to_string(kComponentsPerFrame) +
                                        " of their components a frame");
    // Gone copies are swept out only when the list is full, which spares the scan on other calls.
    if (alive_.size() >= static_cast<size_t>(kAlive))
        std::erase_if(alive_, [](const std::weak_ptr<SceneObject>& copy) {
            auto object = copy.lock();
            return !object || object->destroyed();
        });
    if (alive_.size() >= static_cast<size_t>(kAlive))
        return refuse(warnedAlive_,
                      "at most " + std::to_string(kAlive) + " copies alive in a scene");
    return true;
}

void CopyBudget::made(SceneObject& root, size_t components) {
    ++madeThisFrame_;
    componentsThisFrame_ += components;
    alive_.push_back(root.weak_from_this());
}

void CopyBudget::sceneLoaded() {
    alive_.clear();
    warnedFrame_ = warnedAlive_ = false;
}

}  // namespace crown::engine
