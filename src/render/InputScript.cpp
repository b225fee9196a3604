/*
 * Turns script text into a time-sorted event list. Each line is cut at its comment, split into
 * words and checked in full before its event is appended, and the first bad line ends the parse
 * with a numbered message. Events from the lines before it stay in the caller's vector, so the
 * result counts only when the call returns true.
 */
#include "render/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <SDL.h>

#include "engine/json/AssetError.h"

namespace crown::render {

bool parseInputScript(const std::string& text, std::vector<ScriptedEvent>& events,
                      std::string& error) {
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error matches the text.
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        auto fail = [&](const std::string& why) {
            error = engine::printable("line " + std::to_string(number) + ": " + why);
            return false;
        };
        ScriptedEvent e;
        try {
            size_t used = 0;
            e.at = std::stod(first, &used);
            // stod stops at the first character it can't use: "1.5x" gives 1.5 with 3 of 4
            // characters used, and is refused here.
            if (used != first.size()) throw std::invalid_argument(first);
        } catch (const std::exception&) {
            return fail("'" + first + "' is not a time in seconds");
        }
        // stod also accepts "inf" and "nan", which would break the ordering by time.
        if (!std::isfinite(e.at) || e.at < 0.0) return fail("the time must be 0 or more");
        std::string action;
        words >> action;
        if (action == "down" || action == "move" || action == "up") {
            e.kind = action == "down"   ? ScriptedEvent::Kind::MouseDown
                     : action == "move" ? ScriptedEvent::Kind::MouseMove
                                        : ScriptedEvent::Kind::MouseUp;
            if (!(words >> e.position.x >> e.position.y) || !engine::isFinite(e.position))
                return fail(action + " needs a position: X Y");
        } else if (action == "key") {
            std::string state;
            // Words split at white space, so a key name has to be a single word.
            if (!(words >> e.key >> state) || (state != "down" && state != "up"))
                return fail("key needs a name and down or up");
            if (SDL_GetKeyFromName(e.key.c_str()) == SDLK_UNKNOWN)
                return fail("unknown key '" + e.key + "' (SDL's key names: Space, C, Left, W...)");
            e.kind = state == "down" ? ScriptedEvent::Kind::KeyDown : ScriptedEvent::Kind::KeyUp;
        } else if (action == "screenshot") {
            if (!(words >> e.key)) return fail("screenshot needs a file");
            e.kind = ScriptedEvent::Kind::Screenshot;
        } else if (action == "quit") {
            e.kind = ScriptedEvent::Kind::Quit;
        } else {
            return fail("unknown action '" + action +
                        "' (down, move, up, key, screenshot or quit)");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected '" + extra + "'");
        events.push_back(e);
    }
    // Stable, so events with equal times keep the order of their lines, such as a down and an up
    // at the same second.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.at < b.at; });
    return true;
}

}  // namespace crown::render
