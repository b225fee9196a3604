#include "app/BalanceRace.h"

#include <algorithm>
#include <vector>

#include "app/GameSession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/common/Tags.h"

namespace crown::app {

namespace {

// Longer than any level takes a runner that keeps moving.
constexpr double kRaceLimit = 180.0;
// How long the race is followed after its end for the other side to cross the line.
constexpr double kMarginWatch = 10.0;
constexpr float kDragPixels = 120.0f;
// Below the course's floor: the player fell rather than lost the race.
constexpr float kFallenBelow = -1.0f;

// One finger down from the first frame, dragged straight up the screen and held.
class StraightHold : public engine::InputBackend {
public:
    explicit StraightHold(const engine::Input& input) : input_(input) {}
    void poll(engine::InputFrame& frame, double) override {
        const engine::Vec2 centre = input_.screenSize() * 0.5f;
        const bool first = frames_++ == 0;
        frame.touches.push_back({0, first ? engine::TouchPhase::Began : engine::TouchPhase::Moved,
                                 first ? centre : centre + engine::Vec2(0.0f, kDragPixels)});
    }

private:
    const engine::Input& input_;
    int frames_ = 0;
};

bool shown(const engine::Runtime& runtime, const char* path) {
    const engine::SceneObject* o = runtime.find(path);
    return o && o->activeSelf();
}

}  // namespace

std::string_view RacePlayer::name() const {
    return skill ? game::Autopilot::nameOf(*skill) : "straight";
}

RaceResult playRace(const RaceSetup& setup) {
    SessionSettings settings;
    settings.assetDir = setup.assetDir;
    settings.seed = setup.seed;
    settings.prefs = SessionSettings::Prefs::Fresh;
    settings.logToStderr = false;
    // The ads' clock never moves, so no ad loads: a race is the same every
    // time, whatever else the machine is doing.
    settings.ads.manualClock = true;
    GameSession session(settings);
    engine::Runtime& runtime = session.runtime();
    std::optional<game::Autopilot> pilot;
    std::optional<StraightHold> hold;
    if (setup.player.skill)
        session.input().setBackend(&pilot.emplace(runtime, *setup.player.skill));
    else
        session.input().setBackend(&hold.emplace(session.input()));

    RaceResult result;
    runtime.loadScene(setup.level);
    runtime.frame(setup.dt);
    const engine::SceneObject* finish = runtime.findWithTag(game::tags::kWon);
    const engine::SceneObject* player = runtime.findWithTag(game::tags::kPlayer);
    if (!finish || !player) return result;
    std::vector<const engine::SceneObject*> others;
    for (const engine::SceneObject* o : runtime.objects())
        if (o->compareTag(game::tags::kRunner)) others.push_back(o);
    const float line = finish->transform().position().z;

    std::optional<double> playerCrossed, otherCrossed;
    engine::Vec3 onCourse = player->transform().position();
    double ended = -1.0;
    for (double t = setup.dt; t < kRaceLimit; t += setup.dt) {
        runtime.frame(setup.dt);
        if (player->transform().position().y > kFallenBelow)
            onCourse = player->transform().position();
        if (!playerCrossed && player->transform().position().z >= line) playerCrossed = t;
        if (!otherCrossed)
            for (const engine::SceneObject* o : others)
                if (o->transform().position().z >= line) otherCrossed = t;
        if (ended < 0.0) {
            if (shown(runtime, "Canvas/PanelContinue") || shown(runtime, "Canvas/PanelRateUs")) {
                result.outcome = RaceResult::Outcome::Won;
            } else if (shown(runtime, "Canvas/PanelRestart")) {
                result.outcome = player->transform().position().y < kFallenBelow
                                     ? RaceResult::Outcome::Fell
                                     : RaceResult::Outcome::Beaten;
            } else {
                continue;
            }
            ended = t;
        }
        if (result.outcome == RaceResult::Outcome::Fell) {
            result.fellFrom = onCourse;
            break;
        }
        if ((playerCrossed && otherCrossed) || t > ended + kMarginWatch) break;
    }
    if (playerCrossed && otherCrossed) result.margin = *otherCrossed - *playerCrossed;
    return result;
}

}  // namespace crown::app
