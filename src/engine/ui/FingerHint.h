#pragma once
// A finger that shows a gesture: it presses at the bottom of its box, drags
// up and sways from side to side, lifts and starts over, once a `period`.
// Whoever owns the lesson shows and hides it; the renderer draws it. Its
// changes are not reported to the trace: the text beside it carries them.
#include "engine/core/Component.h"
#include "engine/ui/TextElement.h"

namespace crown::engine {

class FingerHint : public Component {
public:
    ScreenLayout layout;   // the box the finger moves in
    float period = 2.0f;   // seconds per press, drag and lift
    bool visible = false;  // hidden until the owner shows it
};

}  // namespace crown::engine
