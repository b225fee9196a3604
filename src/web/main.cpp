// crownrun in the browser: the play session of `crownrun play`, with the
// page's address as its options, its progress in browser storage, web
// addresses opened in a new tab, and one step per call of the browser's frame
// callback. The browser starts its sound on the first touch or key (pre.js).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PlaySession.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextElement.h"
#include "render/PlayLoop.h"
#include "web/BrowserStorage.h"
#include "web/BrowserUrlOpener.h"
#include "web/PageState.h"
#include "web/QueryOptions.h"

using namespace crown;

namespace {

struct WebGame {
    std::unique_ptr<app::PlaySession> play;
    double last = 0.0;  // ms, the page's clock
    long long frames = 0;
    bool countdownSeen = false;
    // Per frame, milliseconds: the runtime's frame and the drawing (sent to the GPU process).
    std::vector<double> simulateMs, drawMs;

    engine::Runtime& runtime() { return play->game().runtime(); }
};

// The page lives as long as its tab: the game is never torn down.
WebGame* gGame = nullptr;

std::string pageQuery() {
    const char* query = emscripten_run_script_string("location.search");
    return query ? query : "";
}

// The canvas's size on the page, in CSS pixels: the page's style letterboxes it.
void canvasSize(int& width, int& height) {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    width = w >= 1.0 ? int(w) : 1080 / 3;
    height = h >= 1.0 ? int(h) : 1920 / 3;
}

// A countdown digit on screen: the race is about to start.
bool showsCountdown(const engine::Runtime& runtime) {
    if (runtime.activeBuildIndex() <= 0) return false;
    for (const engine::SceneObject* o : runtime.objectsWith<engine::TextElement>()) {
        const auto* t = o->activeInHierarchy() ? o->get<engine::TextElement>() : nullptr;
        if (t && (t->text() == "3" || t->text() == "2" || t->text() == "1")) return true;
    }
    return false;
}

void frame() {
    WebGame& g = *gGame;
    double now = emscripten_get_now();
    double elapsed = g.last > 0.0 ? (now - g.last) / 1000.0 : 0.0;
    g.last = now;
    if (!g.play->step(elapsed)) {
        emscripten_cancel_main_loop();
        std::printf("crownrun: the game has ended\n");
        return;
    }
    ++g.frames;
    const render::StepTimes& t = g.play->loop().lastStepTimes();
    g.simulateMs.push_back(t.simulate * 1000.0);
    g.drawMs.push_back(t.draw * 1000.0);
    if (!g.countdownSeen && showsCountdown(g.runtime())) {
        g.countdownSeen = true;
        EM_ASM({ performance.mark("crownrun-countdown"); });
    }
}

int start() {
    std::vector<std::string> args = web::queryToArguments(pageQuery());
    args.insert(args.begin(), "play");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    auto parsed = app::parsePlayOptions(int(argv.size()), argv.data());
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "crownrun: the page's address: %s; playing without its options\n",
                     error->c_str());
        parsed = app::PlayOptions{};
    }
    app::PlayOptions& options = std::get<app::PlayOptions>(parsed);
    canvasSize(options.width, options.height);

    app::PlayPlatform browser;
    browser.prefs = app::SessionSettings::Prefs::File;
    browser.prefsFile = web::storedPreferenceFile();
    // Every stored write goes on to IndexedDB at once: a closed tab loses nothing.
    browser.prefsWritten = [](const std::string&, int) { web::flushStorage(); };
    browser.makeUrlOpener = [](engine::Log& log) {
        return std::make_unique<web::BrowserUrlOpener>(log);
    };
    browser.adsOnTheLoop = true;  // the page has no threads
    using PauseButton = render::PlaySettings::PauseButton;
    browser.pauseButton = EM_ASM_INT({ return navigator.maxTouchPoints > 0; })
                              ? PauseButton::Shown
                              : PauseButton::Hidden;
    browser.vibrate = [](int ms) {
        EM_ASM(
            {
                if (navigator.vibrate) navigator.vibrate($0);
            },
            ms);
    };
    browser.unknownLevelPlaysStart = true;
    auto opened = app::PlaySession::open(options, browser);
    if (auto* problem = std::get_if<app::PlayProblem>(&opened)) {
        std::fprintf(stderr, "crownrun: %s\n", problem->message.c_str());
        return problem->exitCode;
    }
    gGame = new WebGame;
    gGame->play = std::move(std::get<std::unique_ptr<app::PlaySession>>(opened));
    // 0 frames per second: the browser's frame callback paces the loop.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}

}  // namespace

extern "C" {

// The page state for the tests (see PageState.h); the string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* crown_page_state() {
    static std::string state;
    state = gGame ? web::pageState(gGame->runtime(), gGame->play->loop(), gGame->frames) : "{}";
    return state.c_str();
}

// The per-frame times since the last call, as JSON arrays of milliseconds.
EMSCRIPTEN_KEEPALIVE const char* crown_frame_times() {
    static std::string text;
    if (!gGame) return "{}";
    text = nlohmann::json{{"simulate", gGame->simulateMs}, {"draw", gGame->drawMs}}.dump();
    gGame->simulateMs.clear();
    gGame->drawMs.clear();
    return text.c_str();
}

// Runs `count` frames of `dt` back to back, with nothing drawn, and returns
// each one's time as a JSON array of milliseconds: the simulation alone, as
// the native frame benchmark measures it.
EMSCRIPTEN_KEEPALIVE const char* crown_time_frames(int count, float dt) {
    static std::string text;
    if (!gGame) return "[]";
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        double started = emscripten_get_now();
        gGame->runtime().frame(dt);
        ms.push_back(emscripten_get_now() - started);
    }
    text = nlohmann::json(ms).dump();
    return text.c_str();
}

// Loads the scene with that build index at the start of the next frame.
EMSCRIPTEN_KEEPALIVE void crown_load_scene(int buildIndex) {
    if (gGame && buildIndex >= 0 && buildIndex < gGame->play->game().assets().sceneCount())
        gGame->runtime().loadScene(buildIndex);
}

// The screen's safe area (notches, rounded corners): CSS pixels from each edge
// that the HUD keeps clear.
EMSCRIPTEN_KEEPALIVE void crown_set_safe_area(float top, float right, float bottom, float left) {
    if (gGame) gGame->play->loop().setSafeInsets({{left, top}, {right, bottom}});
}

// The page's tab was hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void crown_set_hidden(int hidden) {
    if (gGame) gGame->play->loop().setHidden(hidden != 0);
}
}

int main() {
    return start();
}
