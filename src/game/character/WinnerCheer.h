#pragma once
// The runner it sits on cheers, arms up, once it is first over the finish:
// it weighs its animator's cheer layer to 1 at the finish cue about it.
#include "engine/core/Component.h"
#include "engine/core/Cue.h"

namespace crown::game {

class WinnerCheer : public engine::Component {
public:
    int layer = 2;  // the controller's cheer layer

    bool cheering() const { return cheering_; }

protected:
    void awake() override;

private:
    friend void describe(engine::Schema<WinnerCheer>&);
    engine::CueChannel::Subscription cues_;
    bool cheering_ = false;
};

}  // namespace crown::game
