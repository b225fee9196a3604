#pragma once
// The motor of the player's runner and of every computer runner. Besides the
// shared movement it decides the race at the finish volume, reacts to losing
// zones and feels speed zones; after a short wait it shows the restart,
// continue or rate-us panel and stores the player's progress. The finish, a
// speed zone and a panel that shows each raise their cue.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/character/CharacterMotor.h"

namespace crown::engine {
class SceneObject;
}

namespace crown::game {

class ThirdPersonCharacter : public CharacterMotor {
public:
    engine::Ref<engine::SceneObject> panelRateUs;    // after a win on the last level
    engine::Ref<engine::SceneObject> panelcontinue;  // after any other win
    engine::Ref<engine::SceneObject> panelRestart;   // after a loss
    bool isPlayer = false;                           // nothing depends on it

    // Seconds from a loss, or a win, to its panel.
    static constexpr float kLossPanelDelay = 1.0f;
    static constexpr float kWinPanelDelay = 1.5f;

    // Each makes a routine that has not started yet: after 1.0 s the restart
    // panel; after 1.5 s the continue panel and the progress write, or on the
    // last level the rate-us panel alone.
    engine::Routine loadthisAfter();
    engine::Routine loadAfter();

protected:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    friend void describe(engine::Schema<ThirdPersonCharacter>& s);
    enum Panel : unsigned { RateUs = 1, Continue = 2, Restart = 4 };
    // Activates a panel; a scene that left the reference empty gets one
    // warning per reference instead.
    void showPanel(const engine::Ref<engine::SceneObject>& panel, Panel which, const char* name);

    unsigned warnedMissing_ = 0;  // Panel bits already reported
};

}  // namespace crown::game
