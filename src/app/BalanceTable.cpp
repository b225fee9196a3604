/*
 * Adds up race results in a map of cells keyed by level and player name, then prints them. add()
 * fills the cells; text() and json() read them and work out the medians on the way, so they can be
 * called between additions. text() follows the column order given to the constructor, while json()
 * follows the map: by level, then by name.
 */
#include "app/BalanceTable.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/json/Json.h"

namespace crown::app {

namespace {
// Returned for a pair that was never added, so cell() can give a reference without inserting.
const BalanceTable::Cell kEmpty;

std::string format(const char* pattern, auto... values) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}
}  // namespace

std::optional<double> BalanceTable::Cell::medianMargin() const {
    // A cell can have races but no margins, when one side never crossed the line.
    if (margins.empty()) return std::nullopt;
    std::vector<double> sorted = margins;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // Margins -1.0, 0.5, 1.5 and 2.0 give n = 4, so the middle pair 0.5 and 1.5 averages to 1.0;
    // with three margins the one at index 1 is taken.
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

void BalanceTable::add(int level, const std::string& player, const RaceResult& result) {
    // The first result for a pair creates its cell with zero counts.
    Cell& c = cells_[{level, player}];
    ++c.races;
    switch (result.outcome) {
        case RaceResult::Outcome::Won:
            ++c.wins;
            break;
        case RaceResult::Outcome::Fell:
            ++c.falls;
            break;
        case RaceResult::Outcome::Beaten:
            ++c.beaten;
            break;
        case RaceResult::Outcome::Unfinished:
            ++c.unfinished;
            break;
    }
    if (result.margin) c.margins.push_back(*result.margin);
}

const BalanceTable::Cell& BalanceTable::cell(int level, const std::string& player) const {
    auto it = cells_.find({level, player});
    return it == cells_.end() ? kEmpty : it->second;
}

std::string BalanceTable::text() const {
    std::set<int> levels;
    for (const auto& [key, cell] : cells_) levels.insert(key.first);
    // Each player's cell: won, fell, beaten by a computer runner, median margin in seconds.
    std::string out = "level";
    // A column is 23 characters wide here, in the titles below and in the number rows; the three
    // formats must change together.
    for (const std::string& p : players_) out += format("  %-21s", p.c_str());
    out += "\n     ";
    for (size_t i = 0; i < players_.size(); ++i) out += "  won fell lost margin ";
    out += "\n";
    bool unfinished = false;
    for (int level : levels) {
        out += format("%5d", level);
        for (const std::string& p : players_) {
            const Cell& c = cell(level, p);
            const auto m = c.medianMargin();
            // The temporary string behind c_str() lives until the whole statement ends, so the
            // pointer still holds inside format().
            out += format("  %3d %4d %4d %6s ", c.wins, c.falls, c.beaten,
                          m ? format("%+.1f", *m).c_str() : "-");
            unfinished = unfinished || c.unfinished > 0;
        }
        out += "\n";
    }
    out +=
        "margin: median seconds ahead of the first computer runner at the line (negative: "
        "behind)\n";
    if (unfinished)
        out += "some races had no finisher in 180 s (counted in races, not in a column)\n";
    return out;
}

std::string BalanceTable::json(int seeds, float dt) const {
    engine::Json cells = engine::Json::array();
    for (const auto& [key, c] : cells_) {
        const auto m = c.medianMargin();
        cells.push_back({{"level", key.first},
                         {"player", key.second},
                         {"races", c.races},
                         {"wins", c.wins},
                         {"falls", c.falls},
                         {"beaten", c.beaten},
                         {"unfinished", c.unfinished},
                         {"medianMargin", m ? engine::Json(*m) : engine::Json(nullptr)}});
    }
    return engine::Json{{"seeds", seeds}, {"dt", dt}, {"cells", cells}}.dump(1) + "\n";
}

}  // namespace crown::app
