#pragma once
// The in-race screen. Every frame, in this order: the start countdown (3, 2,
// 1, "GO", each raising its cue as it shows, then the countdown text's object
// is hidden), the finger's drag turned into the player's steering, and the
// steering shown as text. On its
// first frame it asks the ad manager for both interstitials; its operations
// serve the end-of-race panels' buttons.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/TextElement.h"
#include "game/character/ThirdPersonUserControl.h"

namespace crown::game {

class CanvasController : public engine::Component {
public:
    engine::Ref<engine::TextElement> score;      // the steering readout
    engine::Ref<engine::TextElement> startText;  // the countdown; not on the HUD's own object
    engine::Ref<ThirdPersonUserControl> mover;   // the player's driver
    // The app's page in the store, opened by the rate-us button.
    std::string storeUrl = "https://play.google.com/store/apps/details?id=com.crownrun.game";

    engine::Vec2 touchStart{0.0f};  // screen pixels where the current touch began
    float elapsedTime = 0.0f;       // game time summed over this HUD's frames
    // Shared by every HUD and kept across scene loads: a touch still down when
    // a level loads goes on steering with it.
    static engine::Vec2 Inputed;

    // A drag must be longer than this, in pixels, to steer.
    static constexpr float kDeadZone = 40.0f;

    void restartClicked();
    void taptoContinue();
    void rateUsClicked();

    // "(x.x, y.y)": one digit after the point, whatever the locale.
    static std::string readout(engine::Vec2 steering);

protected:
    void start() override;
    void update() override;

private:
    friend void describe(engine::Schema<CanvasController>& s);
    void countdown();
    // Raises the cue of a count (0 for GO) the first frame it shows.
    void cueCountdown(int count, engine::SceneObject& text);
    void steer();
    float countdownLength = 3.0f;
    int cuedCount_ = -1;
};

}  // namespace crown::game
