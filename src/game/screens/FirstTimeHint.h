#pragma once
// The lesson a newcomer needs: on a profile that has not yet won its level
// (the first), "Hold and drag to steer" with a finger showing the gesture,
// from the countdown on. It goes at the first drag and comes back on each
// try until the level is won; the win is stored under its own key beside the
// progress, so the lesson never returns after it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace crown::engine {
class FingerHint;
class TextElement;
}  // namespace crown::engine

namespace crown::game {

inline constexpr const char* kSteerHintDoneKey = "steerHintDone";

class FirstTimeHint : public engine::Component {
public:
    static constexpr const char* kText = "Hold and drag to steer";

    engine::Ref<engine::TextElement> text;
    engine::Ref<engine::FingerHint> finger;
    // The panel that shows when the level is won, and the one after a loss:
    // the lesson makes way for either.
    engine::Ref<engine::SceneObject> wonPanel;
    engine::Ref<engine::SceneObject> lostPanel;
    int level = 1;  // the build index that teaches

    bool showing() const { return showing_; }

protected:
    void start() override;
    void update() override;

private:
    friend void describe(engine::Schema<FirstTimeHint>&);
    void show(bool on);
    bool dragged();

    bool showing_ = false;
    bool stored_ = false;
    engine::Vec2 touchStart_{0.0f};
};

}  // namespace crown::game
