/*
 * Builds the services, the runtime and the race's sounds in the order they depend on each other,
 * and takes the last of them down first. The runtime gets plain pointers to the services, so they
 * must be made before it and outlive it. Having no place for the preference file, or a bad build
 * list, does not stop the set-up: preferences fall back to memory and the build list's error is
 * kept for the caller. useSound() comes last because RaceSounds is built on the runtime.
 */
#include "app/GameSession.h"

#include <cassert>
#include <string>

#include "engine/StandardSystems.h"
#include "engine/input/Input.h"
#include "game/sound/MutePreference.h"
#include "game/sound/RaceSounds.h"

namespace crown::app {

using namespace crown::engine;
namespace fs = std::filesystem;

namespace {
Random makeRandom(const std::optional<std::uint64_t>& seed) {
    return seed ? Random(*seed) : Random();
}
}  // namespace

GameSession::GameSession(const SessionSettings& settings)
    : log_(settings.logToStderr), random_(makeRandom(settings.seed)), assets_(settings.assetDir) {
    fs::path prefsFile;
    switch (settings.prefs) {
        case SessionSettings::Prefs::UserFile:
            prefsFile = FilePreferences::defaultFile();
            break;
        case SessionSettings::Prefs::File:
            prefsFile = settings.prefsFile;
            break;
        case SessionSettings::Prefs::Fresh:
            // create() may give nothing; the path then stays empty and the test below picks
            // memory.
            freshDir_ = TemporaryDirectory::create();
            if (freshDir_) prefsFile = freshDir_->path() / "prefs.json";
            break;
    }
    if (prefsFile.empty()) {
        log_.warning("no directory for a fresh preference file; preferences stay in memory");
        preferences_ = std::make_unique<MemoryPreferences>();
    } else {
        preferences_ = std::make_unique<FilePreferences>(prefsFile, log_);
    }
    if (settings.makeUrlOpener) {
        urls_ = settings.makeUrlOpener(log_);
    } else {
        urls_ = std::make_unique<RecordingUrlOpener>(log_);
    }
    ads_ = std::make_unique<AdsSdk>(settings.ads);
    ads_->setShowListener([this](const Ad& ad) {
        // Indexed by the ad kind's number, so the order must match the enum.
        static const char* kinds[] = {"banner", "interstitial", "rewarded video"};
        log_.info(std::string("ads: showing the ") + kinds[static_cast<int>(ad.kind())] + " " +
                  ad.adUnitId());
    });
    if (auto read = assets_.readBuildList(); !read) buildListError_ = read.error();
    runtime_ = std::make_unique<Runtime>(
        Services{&log_, &random_, preferences_.get(), urls_.get(), ads_.get()});
    // Layers and controllers come from the same assets as the scenes.
    addStandardSystems(*runtime_, assets_);
    runtime_->setSceneSource(&assets_);
    useSound(settings.sound ? *settings.sound : silence_);
}

void GameSession::useSound(SoundPlayer& player) {
    // The old RaceSounds goes first, while the player it was given is still set; the new player
    // then takes over the current mute.
    raceSounds_.reset();
    player.setMuted(sound_->muted());
    sound_ = &player;
    raceSounds_ = std::make_unique<game::RaceSounds>(*runtime_, *sound_);
}

void GameSession::restoreMute() {
    sound_->setMuted(game::storedMute(*preferences_));
}

GameSession::~GameSession() {
    // RaceSounds was built on the runtime, and the runtime was given a pointer to the ads, so each
    // goes before what it depends on.
    raceSounds_.reset();
    runtime_.reset();
    ads_.reset();
}

void GameSession::setMuted(bool muted) {
    sound_->setMuted(muted);
    game::storeMute(*preferences_, muted);
}

Input& GameSession::input() {
    Input* input = runtime_->system<Input>();
    assert(input && "the standard systems include the input system");
    return *input;
}

}  // namespace crown::app
