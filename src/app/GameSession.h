#pragma once
// What a run of the game needs, set up once for `play` and `sim`: the
// services, a runtime with the standard systems, and the assets as its scene
// source. The session owns them all and tears them down in order.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/TemporaryDirectory.h"
#include "engine/assets/AssetLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/services/Log.h"
#include "engine/services/Preferences.h"
#include "engine/services/Random.h"
#include "engine/services/SoundPlayer.h"
#include "engine/services/UrlOpener.h"
#include "engine/services/ads/AdsSdk.h"

namespace crown::engine {
class Input;
}

namespace crown::game {
class RaceSounds;
}

namespace crown::app {

struct SessionSettings {
    std::filesystem::path assetDir = CROWN_ASSET_DIR;
    std::optional<std::uint64_t> seed;  // from entropy when empty
    enum class Prefs {
        UserFile,  // $XDG_CONFIG_HOME/crownrun/prefs.json (else ~/.config/...)
        File,      // prefsFile
        Fresh,     // an empty file in a temporary directory, removed afterwards
    } prefs = Prefs::UserFile;
    std::filesystem::path prefsFile;
    // Makes what opens web addresses (a platform's own: the desktop's handler,
    // the browser's new tab); without it they are logged, not opened.
    std::function<std::unique_ptr<engine::UrlOpener>(engine::Log&)> makeUrlOpener;
    bool logToStderr = true;
    // The ads stand-in; `sim` runs it on a manual clock that it advances per frame.
    engine::AdsSettings ads;
    // What plays the race's sounds (not owned, outlives the session); silence when null.
    engine::SoundPlayer* sound = nullptr;
};

class GameSession {
public:
    explicit GameSession(const SessionSettings& settings);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // What was wrong with build.json, if anything (the build list is then empty).
    const std::optional<engine::AssetError>& buildListError() const { return buildListError_; }

    engine::Runtime& runtime() { return *runtime_; }
    engine::AssetLibrary& assets() { return assets_; }
    engine::Log& log() { return log_; }
    engine::Random& random() { return random_; }
    engine::Preferences& preferences() { return *preferences_; }
    engine::AdsSdk& ads() { return *ads_; }
    engine::Input& input();
    engine::SoundPlayer& sound() { return *sound_; }
    // Plays the race's sounds through `player` (which outlives the session) from now on.
    void useSound(engine::SoundPlayer& player);
    // Mutes or unmutes the sound and keeps the choice for the next launch.
    void setMuted(bool muted);
    // Mutes or unmutes the sound as the player last chose. It reads the
    // preferences, so whoever watches their warnings should be listening by then.
    void restoreMute();

private:
    std::unique_ptr<TemporaryDirectory> freshDir_;  // --fresh: goes last, after the preferences
    engine::Log log_;
    engine::Random random_;
    std::unique_ptr<engine::Preferences> preferences_;
    std::unique_ptr<engine::UrlOpener> urls_;
    std::unique_ptr<engine::AdsSdk> ads_;
    engine::AssetLibrary assets_;
    std::optional<engine::AssetError> buildListError_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::SilentSoundPlayer silence_;
    engine::SoundPlayer* sound_ = &silence_;
    std::unique_ptr<game::RaceSounds> raceSounds_;
};

}  // namespace crown::app
