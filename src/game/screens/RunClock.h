#pragma once
// The time the player has raced since the game was launched: the race time
// of every level played, lost tries included. The first clock created lives
// across scene loads; any later copy (every level carries one) goes at once.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace crown::game {

class RunClock : public engine::Component {
public:
    static engine::Ref<RunClock> instance;

    double total() const { return total_; }
    void add(double raceSeconds) { total_ += raceSeconds; }

protected:
    void awake() override;

private:
    friend void describe(engine::Schema<RunClock>&);
    double total_ = 0.0;
};

}  // namespace crown::game
