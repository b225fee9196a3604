#pragma once
// What the page shows, as JSON, for the browser tests and anyone at the
// DevTools console (`Module.crownState()`): the scene, whether the game is
// paused, the seconds of play, the texts and buttons on screen (button
// centres in canvas CSS pixels, where a finger would press), the sound's
// mute and its loudspeaker button, and where the player is.
#include <string>

namespace crown::engine {
class Runtime;
}
namespace crown::render {
class PlayLoop;
}

namespace crown::web {

std::string pageState(const engine::Runtime& runtime, const render::PlayLoop& loop,
                      long long frames);

}  // namespace crown::web
