#pragma once
// The live standings: every frame the runner nearest to the finish line along
// z takes the lead and its crown is shown; the other crowns are hidden. A new
// leader raises the lead cue.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/schema/FieldCodec.h"

namespace crown::game {

class managerScript : public engine::Component {
public:
    enum class GameState : std::int32_t { countDown = 0, playing = 1, ended = 2 };

    static constexpr int kRunnerCount = 4;

    bool playing = false;  // keeps checkRanks waiting while true
    engine::Ref<engine::Transform> finishLine;
    std::vector<engine::Ref<engine::Transform>> runners;   // the first four are used
    std::vector<engine::Ref<engine::SceneObject>> crowns;  // crown i belongs to runner i
    GameState actualGame = GameState::countDown;

    // Makes the routine that waits in 0.1 s steps for as long as `playing` holds.
    engine::Routine checkRanks();

    int leader() const { return leaderIndex; }

protected:
    void start() override;
    void update() override;

private:
    friend void describe(engine::Schema<managerScript>&);
    // The first thing that keeps the scan from running, or empty when the scene is complete.
    std::string sceneProblem() const;

    int leaderIndex = 0;
    bool warned_ = false;
};

}  // namespace crown::game

template <>
struct crown::engine::EnumNames<crown::game::managerScript::GameState> {
    static constexpr std::string_view names[] = {"countDown", "playing", "ended"};
};
