// The window's mixer on SDL's audio drivers: "dummy" plays into nothing at the
// pace of a real device; a driver that does not exist stands for a machine
// without sound.
#include "render/SdlSoundPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/Log.h"

namespace crown::render {
namespace {

using namespace crown::engine;

// Sets SDL_AUDIODRIVER for one test and puts back what was there.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};

std::vector<SoundClip> clips() {
    const Note tick{0.0f, 0.03f, 1000, 1000, Wave::Square, 0.3f};
    const Note tone{0.0f, 5.0f, 440, 440, Wave::Sine, 0.3f};
    return {synthesise("tick", 22050, {&tick, 1}), synthesise("tone", 22050, {&tone, 1})};
}

struct Logged {
    Logged() {
        log.addSink([this](const LogRecord& r) { lines.push_back(r); });
    }
    Log log{false};
    std::vector<LogRecord> lines;
};

TEST(SdlSoundPlayer, WithoutADeviceTheGameIsSilentAfterOneInfoLine) {
    AudioDriver none("no-such-driver");
    Logged logged;
    EXPECT_EQ(SdlSoundPlayer::open(clips(), logged.log), nullptr);
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_EQ(logged.lines[0].level, LogLevel::Info);
    EXPECT_EQ(logged.lines[0].text.rfind("sound: no audio", 0), 0u) << logged.lines[0].text;
}

TEST(SdlSoundPlayer, PlaysKnownSoundsUnlessMutedAndLetsThemEnd) {
    AudioDriver dummy("dummy");
    Logged logged;
    auto player = SdlSoundPlayer::open(clips(), logged.log);
    ASSERT_NE(player, nullptr) << (logged.lines.empty() ? "" : logged.lines[0].text);
    EXPECT_TRUE(logged.lines.empty());

    player->play("nothing by this name");
    player->play("tone", 1.0f, 0.0f);  // no rate to play at
    EXPECT_EQ(player->playing(), 0);
    player->setMuted(true);
    player->play("tone");
    EXPECT_EQ(player->playing(), 0);
    player->setMuted(false);

    // More sounds than voices: the newest take the oldest's places.
    for (int i = 0; i < SdlSoundPlayer::kVoices + 4; ++i) player->play("tone", 0.1f);
    EXPECT_EQ(player->playing(), SdlSoundPlayer::kVoices);

    // The device consumes in real time: wait for it to get to the voices.
    auto drained = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (player->playing() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return player->playing() == 0;
    };
    // Muting stops the 5 s tones at once.
    player->setMuted(true);
    EXPECT_TRUE(drained());
    player->setMuted(false);
    // A 30 ms tick ends on its own.
    player->play("tick");
    EXPECT_EQ(player->playing(), 1);
    EXPECT_TRUE(drained());
}

}  // namespace
}  // namespace crown::render
