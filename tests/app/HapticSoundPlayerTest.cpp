// The phone buzzes for a hit close by and for the finish, never for the rest
// of the race's sounds, and not at all while the sound is off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/HapticSoundPlayer.h"
#include "game/sound/SoundNames.h"

namespace crown::app {
namespace {

namespace sounds = game::sounds;

TEST(HapticSoundPlayer, BuzzesForHitsNearbyAndTheFinishAndPassesEverySoundOn) {
    engine::RecordingSoundPlayer speaker;
    std::vector<int> buzzes;
    HapticSoundPlayer player(speaker, [&](int ms) { buzzes.push_back(ms); });
    struct Case {
        const char* sound;
        float volume;
        bool buzzes;
    };
    // Hits and launches buzz at full volume but not at 0.3 and 0.5. Losing buzzes even at 0.2,
    // while kFinish does depend on volume. A NaN volume compares false with everything, so the
    // loudness test must be written to let it fall on the quiet side.
    for (Case c : {Case{sounds::kHit, 1.0f, true}, Case{sounds::kLaunch, 1.0f, true},
                   Case{sounds::kHit, 0.3f, false}, Case{sounds::kLaunch, 0.5f, false},
                   Case{sounds::kWin, 1.0f, true}, Case{sounds::kLose, 0.2f, true},
                   Case{sounds::kFinish, 1.0f, true}, Case{sounds::kFinish, 0.3f, false},
                   Case{sounds::kSpeed, 1.0f, false}, Case{sounds::kFootstep, 1.0f, false},
                   Case{sounds::kJump, 1.0f, false}, Case{sounds::kHit, std::nanf(""), false}}) {
        SCOPED_TRACE(testing::Message() << c.sound << " at " << c.volume);
        // Counting from here ties each buzz to its own sound, and the 1 also rules out a double
        // buzz.
        const size_t before = buzzes.size();
        player.play(c.sound, c.volume);
        EXPECT_EQ(buzzes.size() - before, c.buzzes ? 1u : 0u);
        if (c.buzzes) {
            EXPECT_GT(buzzes.back(), 0);
        }
        // The speaker gets the sound whether or not the phone buzzes.
        EXPECT_EQ(speaker.requests().back().name, c.sound);
    }
}

TEST(HapticSoundPlayer, TheMuteSilencesTheSpeakerAndTheBuzz) {
    engine::RecordingSoundPlayer speaker;
    speaker.setMuted(true);
    int buzzes = 0;
    HapticSoundPlayer player(speaker, [&](int) { ++buzzes; });
    EXPECT_TRUE(player.muted()) << "starts as the speaker is";
    player.play(sounds::kWin);
    EXPECT_EQ(buzzes, 0);

    // Mutes through the base class, so the calls must reach the wrapper's own override and from
    // there the speaker. A mute that stopped at either one would leave the other going.
    engine::SoundPlayer& asTheGameSeesIt = player;
    asTheGameSeesIt.setMuted(false);
    EXPECT_FALSE(speaker.muted());
    player.play(sounds::kWin);
    EXPECT_EQ(buzzes, 1);
    asTheGameSeesIt.setMuted(true);
    EXPECT_TRUE(speaker.muted());
    player.play(sounds::kHit);
    EXPECT_EQ(buzzes, 1);
}

}  // namespace
}  // namespace crown::app
