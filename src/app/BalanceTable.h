#pragma once
// The results of `crownrun balance` gathered per level and kind of player:
// how many races were won, lost by a fall and lost to a computer runner, and
// the median margin at the line; printed as a table or as JSON.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/BalanceRace.h"

namespace crown::app {

class BalanceTable {
public:
    struct Cell {
        int races = 0, wins = 0, falls = 0, beaten = 0, unfinished = 0;
        std::vector<double> margins;
        std::optional<double> medianMargin() const;
    };

    // `players` gives the columns' order.
    explicit BalanceTable(std::vector<std::string> players) : players_(std::move(players)) {}
    void add(int level, const std::string& player, const RaceResult& result);
    const Cell& cell(int level, const std::string& player) const;

    // One line per level and player: wins, falls, losses to computer runners, median margin.
    std::string text() const;
    std::string json(int seeds, float dt) const;

private:
    std::vector<std::string> players_;
    std::map<std::pair<int, std::string>, Cell> cells_;
};

}  // namespace crown::app
