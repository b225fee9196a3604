/*
 * Advances the registered Animators, then the legacy Animations, once per animate() call. After
 * each Animator moves on, its root motion is offered to the object's handlers before the transform
 * takes it. Handlers may add or remove components during the walk, so removal then only nulls the
 * entry, and the lists are compacted after both loops.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace crown::engine {

namespace {
// The null test must come first, as entries removed during the walk stay in the list as null.
template <class T>
bool live(T* c) {
    return c && !c->object().destroyed() && c->isActiveAndEnabled();
}
}  // namespace

void AnimationSystem::animate(float dt) {
    walking_ = true;
    // By index: handlers may add animators (appended, animated this frame) or
    // destroy them (nulled, skipped).
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        if (!live(a)) continue;
        a->advance(dt);
        SceneObject& object = a->object();
        // The transform takes the motion only if no handler did. The handler may also have
        // destroyed the object, hence the last test.
        if (!runtime_.sendAnimatorMove(object) && a->applyRootMotion() && !object.destroyed()) {
            Transform& t = object.transform();
            t.setPosition(t.position() + a->deltaPosition());
        }
    }
    for (size_t i = 0; i < animations_.size(); ++i)
        if (Animation* a = animations_[i]; live(a)) a->advance(dt);
    walking_ = false;
    if (holes_) {
        compact(animators_);
        compact(animations_);
        holes_ = false;
    }
}

template <class T>
void AnimationSystem::compact(std::vector<T*>& list) {
    std::erase(list, nullptr);
}

template <class T>
static void removeFrom(std::vector<T*>& list, T* c, bool walking, bool& holes) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it == list.end()) return;
    // Erasing during the walk would shift later entries down, and the index loop would skip one.
    if (walking) {
        *it = nullptr;
        holes = true;
    } else {
        list.erase(it);
    }
}

void AnimationSystem::add(Animator& animator) {
    animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    removeFrom(animators_, &animator, walking_, holes_);
}

void AnimationSystem::add(Animation& animation) {
    animations_.push_back(&animation);
}

void AnimationSystem::remove(Animation& animation) {
    removeFrom(animations_, &animation, walking_, holes_);
}

}  // namespace crown::engine
